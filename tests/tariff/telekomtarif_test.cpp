/*
 * Checks that each preset number of telekomtarif fills in the expected rows, and that nummerkosten
 * then picks the right row and charge from them. The expected rows are written as readable Zeile
 * lists, which erwartet turns into the stored form so that a whole Tnummertarif is compared at
 * once. Times of day are whole seconds there, unit lengths and call durations hundredths of a
 * second. The later tests feed the filled tariffs to nummerkosten for days counted from montag.
 */
#include "tariff/telekomtarif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/kalender.h"
#include "util/uhr.h"
#include "testhilfen.h"

namespace {

// The tests count other days from here: +5 is Saturday, +6 Sunday and +35 the 8th of April 1996,
// Easter Monday.
constexpr Tagnummer montag = 144699;  // Monday, 4 March 1996

// A row as the editor shows it: F/W, "hh:mm" begin and end, unit length in seconds.
struct Zeile {
    int rang;  // 1 to 8, 9 Standard 1, 10 Standard 2
    bool fw;
    const char* beginn;
    const char* ende;
    double sekunden;
};

// Needs two digits for the hour, since the minutes are read from position 3. "17:59" gives 17 *
// 3600 + 59 * 60 = 64740, so an end is the first second of its last minute.
int32_t sekundenvon(const std::string& hhmm) {
    return std::stoi(hhmm.substr(0, 2)) * 3600 + std::stoi(hhmm.substr(3, 2)) * 60;
}

Tnummertarif erwartet(const std::vector<Zeile>& zeilen) {
    Tnummertarif t;
    for (const Zeile& z : zeilen) {
        // Ranks count from 1 and slots from 0. Rounding instead of cutting off keeps a length such
        // as 5.46 s, which has no exact binary form, at 546.
        t.slot[z.rang - 1] = {uint8_t(z.fw), sekundenvon(z.beginn), sekundenvon(z.ende),
                              int32_t(std::lround(z.sekunden * 100)), 1200, 1200};
    }
    return t;
}

std::vector<Zeile> zonenzeilen(double nacht1, double nacht2, double frueh, double vormittag, double standard1) {
    return {
        {1, false, "00:00", "01:59", nacht1},   {2, false, "02:00", "04:59", nacht2},
        {3, false, "05:00", "08:59", frueh},    {4, false, "09:00", "11:59", vormittag},
        {5, false, "18:00", "20:59", frueh},    {6, false, "21:00", "23:59", nacht1},
        {7, true, "00:00", "04:59", nacht1},    {8, true, "21:00", "23:59", nacht1},
        {9, false, "12:00", "17:59", standard1}, {10, true, "05:00", "21:59", frueh},
    };
}

std::vector<Zeile> ganzertag(double standard1, double standard2) {
    return {{9, false, "00:00", "23:59", standard1}, {10, true, "00:00", "23:59", standard2}};
}

TEST(Telekomtarif, AllFifteenPresets) {
    struct Fall { int nummer; const char* name; std::vector<Zeile> zeilen; };
    const std::vector<Fall> faelle = {
        {1, "City", {{1, false, "05:00", "08:59", 150.00}, {2, false, "18:00", "20:59", 150.00},
                     {3, false, "21:00", "23:59", 240.00}, {4, false, "00:00", "04:59", 240.00},
                     {5, true, "21:00", "23:59", 240.00},  {6, true, "00:00", "04:59", 240.00},
                     {9, false, "09:00", "17:59", 90.00},  {10, true, "05:00", "21:59", 150.00}}},
        {2, "R50", zonenzeilen(60.00, 120.00, 45.00, 26.00, 30.00)},
        {3, "R200", zonenzeilen(30.00, 120.00, 21.50, 12.00, 13.50)},
        {4, "Fern", zonenzeilen(25.00, 120.00, 20.00, 11.50, 12.50)},
        {5, "0190 1-3,5", ganzertag(6.00, 6.00)},
        {6, "0130", ganzertag(0.00, 0.00)},
        {7, "Euro1", {{1, false, "00:00", "07:59", 9.00}, {2, false, "18:00", "23:59", 9.00},
                      {9, false, "08:00", "17:59", 7.20}, {10, true, "00:00", "23:59", 9.00}}},
        {8, "Euro2", ganzertag(5.63, 5.63)},
        {9, "0190 4,6", ganzertag(9.00, 9.00)},
        {10, "0190 7,9", ganzertag(3.00, 3.00)},
        {11, "0190 8", ganzertag(2.00, 2.00)},
        {12, "Welt1", ganzertag(5.00, 5.46)},
        {13, "Welt2", ganzertag(3.00, 3.00)},
        {14, "Welt3", ganzertag(2.60, 2.60)},
        {15, "Welt4", ganzertag(2.31, 2.31)},
    };
    for (const Fall& f : faelle) {
        Tnummertarif t;
        telekomtarif(t, f.nummer);
        EXPECT_EQ(t, erwartet(f.zeilen)) << f.name;
    }
}

TEST(Telekomtarif, ClearsEveryRowAndUnknownNumbersLeaveAllZero) {
    Tnummertarif voll;
    // None of the six values is zero, so whatever a preset leaves behind in a row shows up. City
    // does not use rows 7 and 8, so slots 6 and 7 must come back empty.
    for (auto& s : voll.slot) s = {1, 60, 120, 500, 7, 8};

    Tnummertarif t = voll;
    telekomtarif(t, 1);
    EXPECT_EQ(t.slot[6], Tzeitabschnitt{});
    EXPECT_EQ(t.slot[7], Tzeitabschnitt{});
    EXPECT_EQ(t.slot[8].beginn, 32400);  // (09:00)
    EXPECT_EQ(t.slot[8].ende, 64740);    // (17:59)

    // 0 and 16 lie just outside the presets 1 to 15. t is filled again each time because the call
    // before has emptied it.
    for (int nummer : {0, 16, -1, 1000}) {
        t = voll;
        telekomtarif(t, nummer);
        EXPECT_EQ(t, Tnummertarif{}) << nummer;
    }
}

using Telekomkostentest = ::testing::Test;

TEST_F(Telekomkostentest, UnitLengthsChosenByDayAndTime) {
    Tnummertarif city, welt1;
    telekomtarif(city, 1);
    telekomtarif(welt1, 12);
    struct Fall { const char* name; const Tnummertarif* tarif; Tagnummer tag; int32_t zeit; int32_t einheit; };
    const Fall faelle[] = {
        {"City working day 10:00, Standard 1", &city, montag, 10 * 3600, 9000},
        {"City working day 20:30, row 2", &city, montag, 20 * 3600 + 1800, 15000},
        {"City working day 21:10, row 3", &city, montag, 21 * 3600 + 600, 24000},
        {"City Saturday 10:00, Standard 2", &city, montag + 5, 10 * 3600, 15000},
        {"Welt1 working day", &welt1, montag, 10 * 3600, 500},
        {"Welt1 Saturday", &welt1, montag + 5, 10 * 3600, 546},
        {"Welt1 Sunday", &welt1, montag + 6, 3 * 3600, 546},
        {"Welt1 Easter Monday", &welt1, montag + 35, 10 * 3600, 546},
    };
    for (const Fall& f : faelle) {
        // With a duration of 0 the first unit is already charged, 1200, and the third value is the
        // unit length of the row in force: City on Monday at 20:30 falls in 18:00 to 20:59 and
        // gives 15000, 150 s.
        const Tnummerkosten k = nummerkosten(f.tag, f.zeit, 0, *f.tarif);
        EXPECT_EQ(k, (Tnummerkosten{1200, 0, f.einheit})) << f.name;
    }
    // Five minutes of Welt1 on a working day: 60 units of 5 s, the call ending on a unit's end.
    EXPECT_EQ(nummerkosten(montag, 10 * 3600, 30000, welt1), (Tnummerkosten{72000, 0, 12}));
}

TEST_F(Telekomkostentest, Number0130ChargesOneUnitForTheWholeCall) {
    Tnummertarif t;
    telekomtarif(t, 6);
    // The preset's unit length is 0, so the charge cannot come from dividing the duration by it:
    // 60 s and a full hour both cost 1200.
    for (int32_t dauer : {6000, 360000}) {
        EXPECT_EQ(nummerkosten(montag, 10 * 3600, dauer, t).kosten, 1200) << dauer;
        EXPECT_EQ(nummerkosten(montag + 5, 10 * 3600, dauer, t).kosten, 1200) << dauer;
    }
}

}  // namespace
