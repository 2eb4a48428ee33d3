// The week map against the grid and the entry's preview at the same moments, the
// cheapest start against a search of every candidate, and the ranking's order.
#include "woche/wochenkarte.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "session/anzeige.h"
#include "tariff/telekomtarif.h"
#include "testhilfen.h"

namespace {

// German time: forward at 02:00 on the last Sunday of March, back at 03:00 on the last
// Sunday of October (31 March and 27 October 1996).
class Berlinerzeit : public ::testing::Test {
protected:
    void SetUp() override { tzset(); }
    void TearDown() override
    {
        umgebung.reset();
        tzset();
    }
    std::optional<Tumgebung> umgebung{std::in_place, "TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
};

Tnummertarif vorgabe(int nummer)
{
    Tnummertarif t;
    telekomtarif(t, nummer);
    return t;
}

Twahltarif eintrag(const char* name, int preset)
{
    Tbucheintrag e;
    e.setzbemerkung(name);
    e.setztarif(vorgabe(preset));
    return eintragsziel(e);
}

Tdauer minuten(double m)
{
    return {std::llround(m * 6000)};
}

Ttarif zone(Ttarifzone z)
{
    return Tzonentarif{z};
}

std::optional<Tbetrag> startkosten(const Ttarif& tarif, Tdauer dauer, Tagnummer tag, int32_t sekunde)
{
    return kosten(tarif, {tag, sekunde}, dauer).betrag;
}

using enum Ttarifzone;

Tagnummer tag(int t, int m, int j)
{
    return datumzutagnummer(int16_t(t), int16_t(m), int16_t(j));
}

// The grid's text of the band in force for a zone at a moment, as the main window shows it.
std::string gitterzelle(Tdauer dauer, Ttarifzone zone, const Tzeitpunkt& z)
{
    const Tanzeige a = anzeigeberechnen(dauer, std::nullopt, z);
    const auto band = bis1995(zone) ? a.baender.bis95 : a.baender.neu96;
    const Tzelle c = zellevon({*band, zone});
    const auto& betrag = a.betraege[size_t(c.zeile)][size_t(c.spalte)];
    return betrag ? betragtext(*betrag) : "";
}

// The entry's preview for a typed duration at a moment.
std::string vorschau(Tdauer dauer, const Ttarif& tarif, const Tzeitpunkt& z)
{
    const auto betrag = anzeigeberechnen(dauer, kosten(tarif, beginnvon(z), dauer), z).kosten;
    return betrag ? betragtext(*betrag) : "";
}

TEST_F(Berlinerzeit, EveryCellIsWhatTheGridOrThePreviewShowsThen)
{
    const Tzeitpunkt momente[] = {
        {1996, 3, 4, 1, 30},  {1996, 3, 4, 2, 0},   {1996, 3, 4, 4, 30},  {1996, 3, 4, 5, 0},
        {1996, 3, 4, 7, 30},  {1996, 3, 4, 8, 0},   {1996, 3, 4, 9, 0},   {1996, 3, 4, 11, 30},
        {1996, 3, 4, 12, 0},  {1996, 3, 4, 17, 30}, {1996, 3, 4, 18, 0},  {1996, 3, 4, 20, 30},
        {1996, 3, 4, 21, 0},  {1996, 3, 9, 5, 30},  {1996, 3, 9, 6, 0},   {1996, 3, 10, 21, 0},
        {1996, 11, 20, 10, 0},                       // Buß- und Bettag, a Wednesday
        {1996, 12, 31, 23, 30}, {1997, 1, 1, 0, 0}, {1997, 1, 2, 9, 0},  // Silvester, Neujahr
        {1996, 3, 31, 1, 30}, {1996, 3, 31, 3, 0},  // around the hour the clock skips
        {1996, 10, 27, 2, 0}, {1996, 10, 27, 2, 30}, {1996, 10, 27, 3, 0},  // shown twice
    };
    const std::vector<Twahltarif> eintraege = {eintrag("City", 1), eintrag("R50", 2), eintrag("Fern", 4),
                                               eintrag("Euro1", 7), eintrag("0190", 11)};
    for (double m : {5.5, 0.25, 12.0}) {
        const Tdauer dauer = minuten(m);
        for (const Tzeitpunkt& z : momente) {
            const Tagnummer t = tagvon(z);
            const int d = (wochentag(t) + 6) % 7, h = z.stunde * 2 + z.minute / 30;
            const std::string wo = std::to_string(z.tag) + "." + std::to_string(z.monat) + "." +
                                   std::to_string(z.jahr) + " " + halbstundentext(h) + " " + std::to_string(m);
            for (Ttarifzone zo : allezonen) {
                const Tkostenkarte k = kartenberechnen(zone(zo), dauer, wochenmontag(t));
                const auto& zelle = k.zellen[size_t(d)][size_t(h)];
                ASSERT_TRUE(zelle.kosten) << wo;
                EXPECT_EQ(betragtext(*zelle.kosten), gitterzelle(dauer, zo, z)) << wo << " zone " << int(zo);
            }
            for (const Twahltarif& e : eintraege) {
                const Tkostenkarte k = kartenberechnen(e.tarif, dauer, wochenmontag(t));
                const auto& zelle = k.zellen[size_t(d)][size_t(h)];
                ASSERT_TRUE(zelle.kosten) << wo;
                EXPECT_EQ(betragtext(*zelle.kosten), vorschau(dauer, e.tarif, z)) << wo << " " << e.name;
            }
        }
    }
}

TEST_F(Berlinerzeit, TheClocksChangesHolidaysAndTheCheapestCells)
{
    // Spring: 02:00 and 02:30 are no time of the clock and have no amount.
    const Tkostenkarte maerz = kartenberechnen(zone(city), minuten(5), wochenmontag(tag(31, 3, 1996)));
    EXPECT_EQ(maerz.zellen[6][3].ortszeit, Tortszeit::einmal);
    for (int h : {4, 5}) {
        EXPECT_EQ(maerz.zellen[6][size_t(h)].ortszeit, Tortszeit::fehlt);
        EXPECT_FALSE(maerz.zellen[6][size_t(h)].kosten);
    }
    EXPECT_EQ(maerz.zellen[6][6].ortszeit, Tortszeit::einmal);
    EXPECT_EQ(maerz.zellen[5][4].ortszeit, Tortszeit::einmal) << "the Saturday before is a day of 24 hours";
    // Autumn: 02:00 and 02:30 come twice and cost the same both times.
    const Tkostenkarte oktober = kartenberechnen(zone(city), minuten(5), wochenmontag(tag(27, 10, 1996)));
    EXPECT_EQ(oktober.zellen[6][4].ortszeit, Tortszeit::zweimal);
    EXPECT_EQ(oktober.zellen[6][5].ortszeit, Tortszeit::zweimal);
    EXPECT_EQ(oktober.zellen[6][6].ortszeit, Tortszeit::einmal);
    EXPECT_TRUE(oktober.zellen[6][4].kosten);

    // The week of the year's end: Silvester on the Tuesday, Neujahr on the Wednesday.
    const Tkostenkarte jahresende = kartenberechnen(zone(fern), minuten(5), tag(30, 12, 1996));
    EXPECT_EQ(jahresende.feiertag[0], "");
    EXPECT_EQ(jahresende.feiertag[1], "Silvester");
    EXPECT_EQ(jahresende.feiertag[2], "Neujahr");
    EXPECT_EQ(kartenberechnen(zone(fern), minuten(5), tag(18, 11, 1996)).feiertag[2], "Bu\xC3\x9F- und Bettag");
    // Fern 96 for 5 minutes: 26 units of 11.5 s in the morning, 3 units of 120 s at night.
    EXPECT_EQ(jahresende.billigste, Tbetrag{3 * 1200});
    EXPECT_EQ(jahresende.teuerste, Tbetrag{27 * 1200});
    EXPECT_TRUE(jahresende.billigst(0, 4)) << "Monday 02:00, Nachttarif";
    EXPECT_FALSE(jahresende.billigst(1, 4)) << "Silvester has no Nachttarif";
    EXPECT_FALSE(jahresende.billigst(0, 20));
}

// Every half hour of nine days held against the span by its distance in hundredths.
std::optional<Tstart> suchen(const Ttarif& ziel, Tdauer minuten, const Tzeitpunkt& jetzt, int64_t spanne)
{
    const Tagnummer t0 = tagvon(jetzt);
    const int64_t von = int64_t{t0} * hundertstelprotag + sekundevon(jetzt) * 100;
    std::optional<Tstart> bester;
    if (const auto k = startkosten(ziel, minuten, t0, sekundevon(jetzt)))
        bester = Tstart{t0, sekundevon(jetzt), *k, {}};
    for (Tagnummer t = t0; t <= t0 + 8; ++t) {
        const auto ortszeit = systemumstellung(t);
        for (int h = 0; h < halbstunden; ++h) {
            const int64_t bei = int64_t{t} * hundertstelprotag + int64_t{h} * halbstundensekunden * 100;
            if (bei <= von || bei >= von + spanne * 100 || ortszeit[size_t(h)] == Tortszeit::fehlt)
                continue;
            const auto k = startkosten(ziel, minuten, t, h * halbstundensekunden);
            if (k && (!bester || *k < bester->kosten || (*k == bester->kosten && bei < int64_t{bester->tag} * hundertstelprotag + bester->sekunde * 100)))
                bester = Tstart{t, h * halbstundensekunden, *k, {}};
        }
    }
    return bester;
}

TEST_F(Berlinerzeit, TheCheapestStartIsTheEarliestOfTheCheapestCandidates)
{
    const Tzeitpunkt momente[] = {
        {1996, 3, 4, 10, 0},  {1996, 3, 4, 10, 17, 42}, {1996, 3, 8, 17, 59, 59}, {1996, 3, 9, 12, 0},
        {1996, 3, 30, 23, 10}, {1996, 10, 26, 20, 45},   {1996, 12, 30, 9, 30},    {1996, 11, 19, 22, 5},
    };
    const std::vector<Twahltarif> ziele = {{"Ort", zone(ort)},   {"Fern (bis 95)", zone(fern95)},
                                           {"City", zone(city)}, {"Fern", zone(fern)},
                                           eintrag("R50", 2),    eintrag("Euro1", 7)};
    for (const Tzeitpunkt& jetzt : momente)
        for (const auto& [name, ziel] : ziele)
            for (double m : {1.0, 5.5, 30.0}) {
                const Tdauer minuten = ::minuten(m);
                const Tstartvorschlag v = billigsterstart(ziel, minuten, jetzt);
                const std::string wo = std::to_string(jetzt.tag) + "." + std::to_string(jetzt.monat) + " " +
                                       std::to_string(jetzt.stunde) + ":" + std::to_string(jetzt.minute) + " " +
                                       name + " " + std::to_string(m);
                const Tagnummer t0 = tagvon(jetzt);
                ASSERT_TRUE(v.jetztkosten) << wo;
                EXPECT_EQ(*v.jetztkosten, *startkosten(ziel, minuten, t0, sekundevon(jetzt))) << wo;
                for (const auto& [vorschlag, spanne] :
                     {std::pair{v.tag, int64_t{sekundenprotag}}, std::pair{v.woche, int64_t{7} * sekundenprotag}}) {
                    const auto erwartet = suchen(ziel, minuten, jetzt, spanne);
                    ASSERT_TRUE(vorschlag && erwartet) << wo;
                    EXPECT_EQ(vorschlag->tag, erwartet->tag) << wo;
                    EXPECT_EQ(vorschlag->sekunde, erwartet->sekunde) << wo;
                    EXPECT_EQ(vorschlag->kosten, erwartet->kosten) << wo;
                    EXPECT_EQ(vorschlag->ersparnis, *v.jetztkosten - erwartet->kosten) << wo;
                }
            }
    // On Saturday 30 March 1996 at 23:10 the week's cheapest City start for an hour is
    // never in the hour the clock skips, though the band there would be as cheap.
    const Tstartvorschlag s = billigsterstart(zone(city), minuten(60), {1996, 3, 30, 23, 10});
    ASSERT_TRUE(s.tag);
    EXPECT_NE(s.tag->sekunde / 3600, 2);
}

// "In 24 Stunden" ends exactly 24 hours after now: a start 23.5 hours on is in it, one
// exactly 24 hours on is not. An entry cheap in one half hour of the weekend only shows it.
TEST(Billigsterstart, TheDaysSpanEndsExactly24HoursAfterNow)
{
    const Tzeitpunkt freitag{1996, 3, 8, 10, 0};
    const auto einmal = [](Tagnummer) { return std::array<Tortszeit, halbstunden>{}; };
    const struct { int32_t billigab; int32_t tagsekunde; Tagnummer tagtag; } faelle[] = {
        {9 * 3600 + 1800, 9 * 3600 + 1800, tag(9, 3, 1996)},  // Saturday 09:30: in the span
        {10 * 3600, 10 * 3600, tag(8, 3, 1996)},               // Saturday 10:00: beyond it, so now
    };
    for (const auto& f : faelle) {
        Tnummertarif t;
        t.slot[0] = {1, f.billigab, f.billigab + 29 * 60, 6000, 100, 100};  // 1 Pfennig a minute
        t.slot[8] = {0, 0, 23 * 3600 + 59 * 60, 6000, 1200, 1200};
        t.slot[9] = {1, 0, 23 * 3600 + 59 * 60, 6000, 1200, 1200};
        Tbucheintrag e;
        e.setztarif(t);
        const Tstartvorschlag v = billigsterstart(eintragsziel(e).tarif, minuten(5), freitag, einmal);
        ASSERT_TRUE(v.tag && v.woche) << f.billigab;
        EXPECT_EQ(v.tag->tag, f.tagtag) << f.billigab;
        EXPECT_EQ(v.tag->sekunde, f.tagsekunde) << f.billigab;
        EXPECT_EQ(v.woche->tag, tag(9, 3, 1996)) << f.billigab;
        EXPECT_EQ(v.woche->kosten, Tbetrag::pfennig(5)) << f.billigab;
    }
}

TEST(Billigsterstart, AtTheLastHalfSecondOfADayAZoneCostsWhatMidnightDoes)
{
    // sekundenjetzt gives 86400: a call beginning then is charged from the next midnight,
    // Tuesday 00:00, Mondscheintarif, as cheap as any start for 5 minutes.
    const Tstartvorschlag v = billigsterstart(zone(city), minuten(5), {1996, 3, 4, 23, 59, 59, 60},
                                              [](Tagnummer) { return std::array<Tortszeit, halbstunden>{}; });
    EXPECT_EQ(v.jetztkosten, Tbetrag{2 * 1200});
    ASSERT_TRUE(v.tag);
    EXPECT_EQ(v.tag->ersparnis, Tbetrag{});
    EXPECT_EQ(starttext(v.tag, {1996, 3, 4, 23, 59, 59, 60}), "jetzt, 0.24 DM (nicht billiger als jetzt)");
    // Now itself, when nothing is cheaper.
    const Tzeitpunkt nacht{1996, 3, 5, 2, 10};
    const Tstartvorschlag n = billigsterstart(zone(city), minuten(5), nacht);
    EXPECT_EQ(starttext(n.tag, nacht), "jetzt, 0.24 DM (nicht billiger als jetzt)");
}

TEST(Rangliste, CheapestFirstAndTiesInTheOrderGiven)
{
    Ttelefonbuch buch;
    for (const auto& [name, preset] : {std::pair{"Fern-Anbieter", 4}, std::pair{"Regional B", 2},
                                       std::pair{"Regional A", 2}, std::pair{"0190", 11}}) {
        Tbucheintrag e;
        e.setzbemerkung(name);
        e.setztarif(vorgabe(preset));
        buch.eintraganhaengen(e);
    }
    const std::vector<Twahltarif> ziele = alleziele(buch);
    ASSERT_EQ(ziele.size(), 11u);
    auto namen = [&ziele](const std::vector<Trang>& r) {
        std::vector<std::string> n;
        for (const Trang& e : r)
            n.push_back(ziele[e.ziel].name);
        return n;
    };
    // Monday 10:00 in 1996, 5:30 minutes: City 0.48, R50 1.56 (twice as an entry, once as
    // the zone), 0190 (2 s units) 19.80, ...; the tariff until 1995 is no longer in force,
    // its Ort 0.23 is listed apart and ranks before nothing.
    const Trangliste l = rangliste(ziele, minuten(5.5), {1996, 3, 4, 10, 0});
    const std::vector<Trang>& r = l.rang;
    EXPECT_EQ(namen(r), (std::vector<std::string>{"City", "Regional B", "Regional A", "R50", "R200",
                                                  "Fern-Anbieter", "Fern", "0190"}));
    EXPECT_EQ(namen(l.abseits), (std::vector<std::string>{"Ort (bis 95)", "Nah (bis 95)", "Fern (bis 95)"}));
    EXPECT_EQ(l.abseits[0].kosten, Tbetrag{2300});
    EXPECT_EQ(l.abseits[0].abstand, Tbetrag{}) << "no rank, no difference";
    EXPECT_EQ(r[0].kosten, Tbetrag{4800});
    EXPECT_EQ(r[0].abstand, Tbetrag{});
    EXPECT_EQ(r[1].kosten, Tbetrag{15600});
    EXPECT_EQ(r[1].abstand, Tbetrag{15600 - 4800});
    EXPECT_EQ(r[3].kosten, r[1].kosten) << "the zone ties with the entries and comes after them";
    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_EQ(r[i].abstand, r[i].kosten - r[0].kosten);
    EXPECT_STREQ(abseitstext({1996, 1, 1, 0, 0}), "bis 1995");

    // The other way round before 1996: a Monday in 1995 ranks the zones until 1995 and the
    // entries; the zones of 1996 stand apart.
    const Trangliste alt = rangliste(ziele, minuten(5.5), {1995, 12, 18, 10, 0});
    EXPECT_EQ(namen(alt.rang), (std::vector<std::string>{"Ort (bis 95)", "Nah (bis 95)", "Regional B", "Regional A",
                                                         "Fern-Anbieter", "Fern (bis 95)", "0190"}));
    EXPECT_EQ(namen(alt.abseits), (std::vector<std::string>{"City", "R50", "R200", "Fern"}));
    EXPECT_STREQ(abseitstext({1995, 12, 31, 23, 59}), "ab 1996");
}

TEST(Kartencsv, TheLogExportsFormWithADayPerColumn)
{
    const Tkostenkarte k = kartenberechnen(zone(city), minuten(5), tag(30, 12, 1996),
                                           [](Tagnummer) { return std::array<Tortszeit, halbstunden>{}; });
    const std::string csv = kartencsv(k);
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF" "Beginn;Mo 30.12.;Di 31.12. Silvester;Mi 01.01. Neujahr;Do 02.01.;", 0), 0u) << csv;
    EXPECT_NE(csv.find("\r\n09:00;0,48;0,24;0,24;0,48;0,48;0,24;0,24\r\n"), std::string::npos) << csv;
    size_t zeilen = 0;
    for (size_t p = csv.find("\r\n"); p != std::string::npos; p = csv.find("\r\n", p + 2))
        ++zeilen;
    EXPECT_EQ(zeilen, 1u + halbstunden);

    Tkostenkarte luecke = k;
    luecke.zellen[6][4].kosten.reset();
    EXPECT_NE(kartencsv(luecke).find("\r\n02:00;0,24;0,24;0,24;0,24;0,24;0,24;\r\n"), std::string::npos);
}

}  // namespace
