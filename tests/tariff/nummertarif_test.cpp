#include "tariff/nummertarif.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "tariff/nummerkosten_schrittweise.h"
#include "tariff/telekomtarif.h"
#include "util/kalender.h"
#include "util/uhr.h"
#include "testhilfen.h"

namespace {

constexpr Tagnummer montag = 144699;  // Monday, 4 March 1996
constexpr Tagnummer freitag = montag + 4;
constexpr Tagnummer samstag = montag + 5;
constexpr int32_t int32max = std::numeric_limits<int32_t>::max();

constexpr int32_t um(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

// A tariff whose slots never apply (an fw of neither 0 nor 1), for cases that fill only a few.
Tnummertarif ohneslots() {
    Tnummertarif t;
    for (auto& s : t.slot) s.fw = 0xFF;
    return t;
}

class Nummerkostentest : public ::testing::Test {
protected:
    static Tnummertarif vorlage(int nummer) {
        Tnummertarif t;
        telekomtarif(t, nummer);
        return t;
    }
};

TEST(Nummertarifbytes, KnownBytesGiveKnownFields) {
    const std::array<uint8_t, 21> bytes{
        0x01,                    // fw
        0xC0, 0xA8, 0x00, 0x00,  // beginn 43200
        0xFF, 0xFF, 0xFF, 0xFF,  // ende -1
        0x98, 0x3A, 0x00, 0x00,  // einheitsdauer 15000
        0xB0, 0x04, 0x00, 0x00,  // preiserste 1200
        0x00, 0x00, 0x00, 0x80,  // preisfolgende INT32_MIN
    };
    const Tzeitabschnitt s = zeitabschnittlesen(bytes.data());
    EXPECT_EQ(s, (Tzeitabschnitt{1, 43200, -1, 15000, 1200, std::numeric_limits<int32_t>::min()}));

    std::array<uint8_t, 21> zurueck{};
    zeitabschnittschreiben(s, zurueck.data());
    EXPECT_EQ(zurueck, bytes);
}

TEST(Nummertarifbytes, TariffRoundTripIsExactAndSlotsSitAt21ByteSteps) {
    std::array<uint8_t, nummertarifgroesse> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
    const Tnummertarif t = nummertariflesen(bytes.data());
    for (int k = 0; k < tarifslots; ++k) EXPECT_EQ(t.slot[k], zeitabschnittlesen(bytes.data() + 21 * k)) << k;

    std::array<uint8_t, nummertarifgroesse> zurueck{};
    nummertarifschreiben(t, zurueck.data());
    EXPECT_EQ(zurueck, bytes);

    Tnummertarif r50;
    telekomtarif(r50, 2);
    nummertarifschreiben(r50, zurueck.data());
    EXPECT_EQ(zurueck[21 * 8], 0);           // Standard 1 is for working days
    EXPECT_EQ(zurueck[21 * 9], 1);           // Standard 2 for weekends
    EXPECT_EQ(zurueck[21 * 9 + 9], 0x94);    // its unit of 45.00 s, 4500 = 0x1194
    EXPECT_EQ(zurueck[21 * 9 + 10], 0x11);
    EXPECT_EQ(nummertariflesen(zurueck.data()), r50);
}

TEST_F(Nummerkostentest, WalkWithR50Preset) {
    const Tnummertarif r50 = vorlage(2);
    struct Fall { const char* name; Tagnummer tag; int32_t zeit, dauer; Tnummerkosten erwartet; };
    const Fall faelle[] = {
        {"10:00, length 0", montag, um(10, 0), 0, {1200, 0, 2600}},
        {"10:00, exactly one unit", montag, um(10, 0), 2600, {1200, 0, 12}},
        {"10:00, one unit and 1/100 s", montag, um(10, 0), 2601, {2400, 1, 2600}},
        {"20:59:30 falls between windows", montag, um(20, 59, 30), 0, {1200, 0, 3000}},
        {"23:59:30, 24:00:00.00 stays Monday", montag, um(23, 59, 30), 6000, {2400, 0, 12}},
        {"Friday 23:58 into Saturday", freitag, um(23, 58), 30000, {7200, 3000, 6000}},
        {"01:58, slot 2 in the same pass", montag, um(1, 58), 10000, {3600, -2000, 12000}},
        {"Saturday 10:00 on Standard 2", samstag, um(10, 0), 4600, {2400, 100, 4500}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(nummerkosten(f.tag, f.zeit, f.dauer, r50), f.erwartet) << f.name;
}

TEST_F(Nummerkostentest, MidnightUnitOnSaturdayWithoutWeekendSlotFallsToNothing) {
    // Only the moment that begins a unit decides; Friday's last unit runs into Saturday at Friday's price.
    Tnummertarif t = ohneslots();
    t.slot[8] = {0, 0, 0, 6000, 1200, 1000};
    EXPECT_EQ(nummerkosten(freitag, um(23, 59), 12000, t), (Tnummerkosten{2200, 0, 12}));
    EXPECT_EQ(nummerkosten(freitag, um(23, 59), 30000, t), (Tnummerkosten{2200, 0, 12}));
}

TEST_F(Nummerkostentest, FurtherRules) {
    Tnummertarif nurwerktag = vorlage(2);
    for (auto& s : nurwerktag.slot) s.fw = 0;

    Tnummertarif zweistandard = ohneslots();
    zweistandard.slot[8] = {0, 0, 0, 1000, 500, 100};
    zweistandard.slot[9] = {0, 0, 0, 3000, 500, 10};

    Tnummertarif ohneerste = ohneslots();
    ohneerste.slot[8] = {0, 0, 0, 1000, 0, 900};

    Tnummertarif fremdesfw = ohneslots();
    fremdesfw.slot[0] = {2, -1, 86340, 1000, 100, 100};
    fremdesfw.slot[8] = {7, 0, 0, 1000, 100, 100};

    struct Fall { const char* name; const Tnummertarif* tarif; Tagnummer tag; int32_t zeit, dauer; Tnummerkosten erwartet; };
    const Fall faelle[] = {
        {"working-day slots only, Saturday", &nurwerktag, samstag, um(10, 0), 60000, {0, 0, 12}},
        {"working-day slots only, Easter Monday", &nurwerktag, montag + 35, um(10, 0), 60000, {0, 0, 12}},
        // Each pass charges both, Standard 1 first: 500 + 10, then 100 + 10, and so on.
        {"two standard slots, one pass", &zweistandard, montag, um(10, 0), 0, {510, -1000, 3000}},
        {"two standard slots, two passes", &zweistandard, montag, um(10, 0), 4001, {620, -999, 3000}},
        {"first price 0 charges it again", &ohneerste, montag, um(10, 0), 3500, {0, 500, 1000}},
        {"fw other than 0 and 1 never applies", &fremdesfw, montag, um(10, 0), 5000, {0, 0, 12}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(nummerkosten(f.tag, f.zeit, f.dauer, *f.tarif), f.erwartet) << f.name;
    }
}

TEST_F(Nummerkostentest, EmptyWindowMatchesMidnightForOnePassOnly) {
    Tnummertarif t = ohneslots();
    for (int k = 0; k < 8; ++k) t.slot[k] = {};  // rows 1 to 8 empty, as the editor stores them
    t.slot[8] = {0, 0, 0, 6000, 1200, 1200};
    // The empty row applies at 00:00:00.00 and keeps the standard rate out of that pass only.
    EXPECT_EQ(nummerkosten(montag, 0, 0, t), (Tnummerkosten{0, 0, 12}));
    EXPECT_EQ(nummerkosten(montag, 0, 100, t), (Tnummerkosten{1200, 100, 6000}));
    EXPECT_EQ(nummerkosten(montag, 0, 12001, t), (Tnummerkosten{3600, 1, 6000}));
    // A moment later no empty row matches.
    EXPECT_EQ(nummerkosten(montag, 1, 100, t), (Tnummerkosten{1200, 100, 6000}));
    // On a weekend day the empty rows (fw 0) do not apply at all, and nor does anything else.
    EXPECT_EQ(nummerkosten(samstag, 0, 100, t), (Tnummerkosten{0, 0, 12}));
}

TEST_F(Nummerkostentest, UnitOfNoLengthIsChargedOncePerCall) {
    const Tnummertarif t0130 = vorlage(6);
    for (Tagnummer tag : {montag, samstag, montag + 35}) {
        EXPECT_EQ(nummerkosten(tag, um(10, 0), 6000, t0130), (Tnummerkosten{1200, 0, 12})) << tag;
        EXPECT_EQ(nummerkosten(tag, um(10, 0), 360000, t0130), (Tnummerkosten{1200, 0, 12})) << tag;
        EXPECT_EQ(nummerkosten(tag, um(23, 59, 59), 8640000, t0130), (Tnummerkosten{1200, 0, 12})) << tag;
    }

    // A tariff all zero: the empty standard rows charge nothing and the walk ends.
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 360000, Tnummertarif{}), (Tnummerkosten{0, 0, 12}));

    // A one-off charge next to a real rate in the same pass, then only the real rate.
    Tnummertarif gemischt = ohneslots();
    gemischt.slot[8] = {0, 0, 0, 0, 300, 300};
    gemischt.slot[9] = {0, 0, 0, 1000, 1000, 10};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 2500, gemischt), (Tnummerkosten{330, 500, 1000}));

    // An empty Standard 2 (a working-day row of no length) after a filled Standard 1 charges
    // nothing and has no length, so the gauge follows Standard 1's unit from the first one on.
    Tnummertarif standardleer = ohneslots();
    standardleer.slot[8] = {0, 0, 0, 6000, 1200, 1200};
    standardleer.slot[9] = {};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 100, standardleer), (Tnummerkosten{1200, 100, 6000}));
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 6100, standardleer), (Tnummerkosten{2400, 100, 6000}));
}

TEST_F(Nummerkostentest, NegativeUnitCountsAsUnitOfNoLength) {
    Tnummertarif t = ohneslots();
    t.slot[8] = {0, 0, 0, -500, 100, 100};
    t.slot[9] = {0, 0, 0, 1000, 1000, 10};
    // Charged once; the call is not wound back by 5 s, so three real units cover 30 s.
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 3000, t), (Tnummerkosten{130, 0, 12}));
    // A negative unit is never the unit that the gauge divides by, nor where the call ends.
    Tnummertarif nurnegativ = ohneslots();
    nurnegativ.slot[8] = {0, 0, 0, -500, 100, 100};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), -1000, nurnegativ), (Tnummerkosten{100, 0, 12}));
}

TEST_F(Nummerkostentest, ExtremeValuesSaturate) {
    Tnummertarif teuer = ohneslots();
    teuer.slot[8] = {0, 0, 0, 100, int32max, int32max};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 1000, teuer).kosten, int32max);

    Tnummertarif billig = ohneslots();
    billig.slot[8] = {0, 0, 0, 100, std::numeric_limits<int32_t>::min(), -1};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 1000, billig).kosten, std::numeric_limits<int32_t>::min());

    // One unit longer than the range of a moment: t stops at the largest value, nothing wraps.
    Tnummertarif lang = ohneslots();
    lang.slot[8] = {0, 0, 0, int32max, 1, 1};
    EXPECT_EQ(nummerkosten(montag, 86400, 100, lang), (Tnummerkosten{1, 100, int32max}));
    EXPECT_EQ(nummerkosten(montag, int32max, 100, lang), (Tnummerkosten{1, 100, int32max}));

    // Window seconds too large for 1/100 s in 32 bits are still compared by their true value.
    Tnummertarif weit = ohneslots();
    weit.slot[0] = {0, -30'000'000, 30'000'000, 1000, 100, 100};
    EXPECT_EQ(nummerkosten(montag, um(10, 0), 1500, weit), (Tnummerkosten{200, 500, 1000}));
}

TEST_F(Nummerkostentest, RunsOfEqualPassesGiveWhatPassByPassGives) {
    std::vector<Tnummertarif> tarife;
    for (int nummer = 1; nummer <= 15; ++nummer) tarife.push_back(vorlage(nummer));
    Tnummertarif t = ohneslots();
    t.slot[0] = {0, um(10, 0), um(10, 7), 700, 0, 0};     // free units: the sum stays 0
    t.slot[1] = {0, um(10, 8), um(10, 9), 300, 5, -5};    // the sum returns to 0 and starts again
    t.slot[2] = {1, -1, um(23, 59), 1, -20, -3};          // negative prices, 1/100 s units
    t.slot[8] = {0, 0, 0, 250, 2'000'000'000, 7};         // saturates at once
    t.slot[9] = {0, 0, 0, 400, 100, 1};
    tarife.push_back(t);
    t.slot[2] = {1, -1, um(23, 59), 1, -20, 4};           // climbs back to 0 and starts again
    t.slot[8] = {0, 0, 0, 111, 1, 2'000'000'000};
    t.slot[9] = {1, 0, 0, 0, 100, 100};
    tarife.push_back(t);
    Tnummertarif grenzen = ohneslots();                     // the sum runs into its bounds
    grenzen.slot[8] = {0, 0, 0, 100, 1, 30'000'000};
    grenzen.slot[9] = {1, 0, 0, 100, -1, -30'000'000};
    tarife.push_back(grenzen);

    const struct { Tagnummer tag; int32_t zeit; } anfaenge[] = {
        {montag, um(9, 59, 59)}, {montag, um(1, 58)},   {freitag, um(23, 58)},
        {samstag, um(20, 59, 30)}, {montag + 34, um(23, 0)}, {montag, 86400}, {montag, 0},
    };
    const int32_t dauern[] = {0, 2601, 360'000, 9'000'000};
    for (std::size_t i = 0; i < tarife.size(); ++i) {
        for (const auto& a : anfaenge) {
            for (int32_t dauer : dauern) {
                const auto erwartet = nummerkostenschrittweise(a.tag, a.zeit, dauer, tarife[i], 20'000'000);
                ASSERT_TRUE(erwartet.has_value());
                EXPECT_EQ(nummerkosten(a.tag, a.zeit, dauer, tarife[i]), *erwartet)
                    << "tariff " << i << " day " << a.tag << " second " << a.zeit << " length " << dauer;
            }
        }
    }
}

}  // namespace
