// The call session and the display computation without any window.
#include "session/anzeige.h"
#include "session/gespraech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stelluhr.h"
#include "tariff/telekomtarif.h"

namespace {

constexpr int r50preset = 2;
using enum Ttarifzone;
using enum Ttarifzeit;
// The grid's columns and rows by zone and band, as the tests write them.
constexpr int zonecity = int(city), zoneort = int(ort), zonefern95 = int(fern95), zonefern = int(fern);
constexpr int zeitfreizeit = int(freizeit), zeitnormal = int(normal), zeitbillig = int(billig),
              zeitvormittag = int(vormittag);

Tnummertarif vorgabe(int nummer)
{
    Tnummertarif t;
    telekomtarif(t, nummer);
    return t;
}

enum class Ereignis { start, stopp, tickmit, tickohne };

const char* name(Tzustand z)
{
    switch (z) {
    case Tzustand::frei: return "Idle";
    case Tzustand::nutzergespraech: return "Running by user";
    case Tzustand::waechtergespraech: return "Running by watch";
    case Tzustand::freinachwaechter: return "Idle after user's Stop of a watch call";
    }
    return "";
}

TEST(Gespraech, EveryEventLeadsEachStateToItsNext)
{
    using Z = Tzustand;
    using E = Ereignis;
    const struct { Z von; E ereignis; Z nach; Tticken getan; } faelle[] = {
        {Z::frei, E::start, Z::nutzergespraech, Tticken::nichts},
        {Z::frei, E::stopp, Z::frei, Tticken::nichts},
        {Z::frei, E::tickmit, Z::waechtergespraech, Tticken::gestartet},
        {Z::frei, E::tickohne, Z::frei, Tticken::nichts},
        {Z::nutzergespraech, E::start, Z::nutzergespraech, Tticken::nichts},
        {Z::nutzergespraech, E::stopp, Z::frei, Tticken::nichts},
        {Z::nutzergespraech, E::tickmit, Z::nutzergespraech, Tticken::nichts},
        {Z::nutzergespraech, E::tickohne, Z::nutzergespraech, Tticken::nichts},
        {Z::waechtergespraech, E::start, Z::waechtergespraech, Tticken::nichts},
        {Z::waechtergespraech, E::stopp, Z::freinachwaechter, Tticken::nichts},
        {Z::waechtergespraech, E::tickmit, Z::waechtergespraech, Tticken::nichts},
        {Z::waechtergespraech, E::tickohne, Z::frei, Tticken::gestoppt},
        {Z::freinachwaechter, E::start, Z::waechtergespraech, Tticken::nichts},
        {Z::freinachwaechter, E::stopp, Z::freinachwaechter, Tticken::nichts},
        {Z::freinachwaechter, E::tickmit, Z::freinachwaechter, Tticken::nichts},
        {Z::freinachwaechter, E::tickohne, Z::freinachwaechter, Tticken::nichts},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(name(f.von)) + " + " + std::to_string(int(f.ereignis)));
        Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
        Tgespraech g;
        std::optional<Tgespraechsende> ende;
        if (f.von == Z::nutzergespraech)
            g.starten(moment(uhr), std::nullopt);
        if (f.von == Z::waechtergespraech || f.von == Z::freinachwaechter)
            g.ticken(moment(uhr), true, true, std::nullopt, ende);
        if (f.von == Z::freinachwaechter) {
            ASSERT_TRUE(g.stoppen(moment(uhr)));
        }
        ASSERT_EQ(g.zustand(), f.von);
        uhr.vorstellensekunden(10);

        Tticken getan = Tticken::nichts;
        switch (f.ereignis) {
        case E::start: g.starten(moment(uhr), std::nullopt); break;
        case E::stopp: g.stoppen(moment(uhr)); break;
        case E::tickmit: getan = g.ticken(moment(uhr), true, true, std::nullopt, ende); break;
        case E::tickohne: getan = g.ticken(moment(uhr), false, true, std::nullopt, ende); break;
        }
        EXPECT_EQ(g.zustand(), f.nach);
        EXPECT_EQ(getan, f.getan);
        EXPECT_EQ(ende.has_value(), getan == Tticken::gestoppt);
        if (ende) {
            EXPECT_TRUE(ende->modem) << "a stop by the carrier logs the MODEM mark";
        }
        if (f.ereignis == E::start) {
            EXPECT_EQ(g.dauertext(moment(uhr)), "0:00") << "the call begins anew";
        }
    }
}

TEST(Gespraech, ASecondInstanceLetsTheCarrierStartNothing)
{
    Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
    Tgespraech g;
    std::optional<Tgespraechsende> ende;
    EXPECT_EQ(g.ticken(moment(uhr), true, false, std::nullopt, ende), Tticken::nichts);
    EXPECT_EQ(g.zustand(), Tzustand::frei);
    EXPECT_TRUE(g.traeger()) << "the watch is still asked";
}

TEST(Gespraech, StopGivesTheOneStartMomentTheEndAndTheCallsCost)
{
    Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
    Tgespraech g;
    EXPECT_FALSE(g.stoppen(moment(uhr))) << "no call, nothing to log";
    g.starten(moment(uhr), std::nullopt);
    EXPECT_TRUE(g.kostenmelden("0.12"));
    EXPECT_FALSE(g.kostenmelden("0.12")) << "the same cost sounds once";
    EXPECT_TRUE(g.kostenmelden("12345678901234"));
    EXPECT_EQ(g.kostentext(), "1234567890");
    uhr.vorstellensekunden(65);
    const auto ende = g.stoppen(moment(uhr));
    ASSERT_TRUE(ende);
    EXPECT_EQ(ende->start, (Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}));
    EXPECT_EQ(ende->ende, (Tzeitpunkt{1996, 3, 4, 10, 1, 5, 0}));
    EXPECT_EQ(ende->kosten, std::nullopt) << "nothing charged the call: its cost is unknown";
    EXPECT_FALSE(ende->modem);
    g.starten(moment(uhr), std::nullopt);
    EXPECT_TRUE(g.kostenmelden("1234567890")) << "Start forgets the cost of the last unit sound";

    // With a zone: the record holds the cost of the whole call and what charged it.
    g.starten(moment(uhr), Tzonentarif{Ttarifzone::city});
    uhr.vorstellensekunden(91);
    const auto city = g.stoppen(moment(uhr));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->kosten, Tbetrag{2 * 1200}) << "91 s of Vormittag: two units of 90 s";
    EXPECT_EQ(city->tarif, Ttarif{Tzonentarif{Ttarifzone::city}});
}

TEST(Gespraech, TheDurationTextDropsWholeDays)
{
    const struct { int64_t sekunden; const char* text; } faelle[] = {
        {0, "0:00"}, {9, "0:09"}, {65, "1:05"}, {754, "12:34"}, {4503, "75:03"},
        {24 * 3600 + 7, "0:07"}, {-9, "0:00"},
    };
    for (const auto& f : faelle) {
        Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
        Tgespraech g;
        g.starten(moment(uhr), std::nullopt);
        uhr.vorstellensekunden(f.sekunden);
        EXPECT_EQ(g.dauertext(moment(uhr)), f.text) << f.sekunden;
    }
}

// The display of a running R50 call: units of 26 s at 12 Pfennig on a Monday morning.
TEST(Gespraech, CostAndGaugeOfARunningR50Call)
{
    Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
    Tgespraech g;
    g.starten(moment(uhr), vorgabe(r50preset));
    const struct { int schritt; int64_t pfennig; int zeiger; } schritte[] = {
        {0, 12, 0}, {13, 12, 500}, {13, 12, 0}, {1, 24, 38}, {38, 36, 500},
    };
    for (const auto& s : schritte) {
        uhr.vorstellensekunden(s.schritt);
        const Tmoment jetzt = moment(uhr);
        const Tanzeige a = anzeigeberechnen(dauerlesen(g.dauertext(jetzt)), g.kosten(jetzt), jetzt.wand);
        EXPECT_EQ(a.kosten, Tbetrag::pfennig(s.pfennig)) << g.dauertext(jetzt);
        EXPECT_EQ(a.zeiger, s.zeiger) << g.dauertext(jetzt);
    }
    EXPECT_FALSE(g.kosten(moment(uhr)) == std::nullopt);
    g.stoppen(moment(uhr));
    EXPECT_EQ(g.kosten(moment(uhr)), std::nullopt) << "no call, no cost";
}

// The wall clock set back or forward during a call: the length comes from the monotonic
// clock; the start moment and the band in force from the wall clock.
TEST(Gespraech, AClockThatJumpsChangesNeitherTheLengthNorTheCostNorTheMonth)
{
    // Set back an hour after 4 s: the call goes on counting, its cost does not fall, and
    // the log has its start as it was and an end 10 s later.
    {
        Tstelluhr uhr({1996, 3, 4, 23, 30, 0, 0});
        Tgespraech g;
        g.starten(moment(uhr), vorgabe(r50preset));
        uhr.vorstellensekunden(4);
        const Tkosten vorher = *g.kosten(moment(uhr));
        uhr.vorstellensekunden(-3600);
        uhr.vorstellensekunden(6);
        EXPECT_EQ(g.dauertext(moment(uhr)), "0:10");
        EXPECT_GE(*g.kosten(moment(uhr))->betrag, *vorher.betrag);
        const auto ende = g.stoppen(moment(uhr));
        ASSERT_TRUE(ende);
        EXPECT_EQ(ende->start, (Tzeitpunkt{1996, 3, 4, 23, 30, 0, 0}));
        EXPECT_EQ(ende->ende, (Tzeitpunkt{1996, 3, 4, 23, 30, 10, 0}));
        EXPECT_EQ(ende->laenge, Tdauer{1000});
    }
    // Set back across a month start: logged into the month the call began in.
    {
        Tstelluhr uhr({1996, 4, 1, 0, 0, 5, 0});
        Tgespraech g;
        g.starten(moment(uhr), std::nullopt);
        uhr.setzen({1996, 3, 31, 23, 59, 0, 0});
        uhr.vorstellensekunden(30);
        const auto ende = g.stoppen(moment(uhr));
        EXPECT_EQ(ende->ende, (Tzeitpunkt{1996, 4, 1, 0, 0, 35, 0}));
    }
    // Put forward by three days with an entry chosen: a 5-second call costs one unit.
    {
        Tstelluhr uhr({1996, 3, 4, 10, 0, 0, 0});
        Tgespraech g;
        g.starten(moment(uhr), vorgabe(r50preset));
        uhr.setzen({1996, 3, 7, 10, 0, 0, 0});
        uhr.vorstellensekunden(5);
        EXPECT_EQ(g.kosten(moment(uhr))->betrag, Tbetrag{1200});
        EXPECT_EQ(g.dauertext(moment(uhr)), "0:05");
        EXPECT_EQ(g.stoppen(moment(uhr))->laenge, Tdauer{500});
    }
}

// The cost the display shows for a typed duration under a cell: what its cell's kosten() says.
std::optional<Tkosten> zellenkosten(Tzelle zelle, Tdauer dauer)
{
    const auto bz = bandzone(zelle);
    return bz ? std::optional(kosten(*bz, {}, dauer)) : std::nullopt;
}

TEST(Anzeige, GridCellsCostAndGaugeForATypedDuration)
{
    const Tzeitpunkt montag{1996, 3, 4, 10, 0, 0, 0};
    const Tanzeige a = anzeigeberechnen(dauerlesen("5:30"), zellenkosten({zonecity + 1, zeitfreizeit}, dauerlesen("5:30")),
                                        montag);
    EXPECT_EQ(a.betraege[zeitfreizeit][zonecity + 1], Tbetrag::pfennig(36));
    EXPECT_EQ(a.betraege[zeitnormal][zoneort + 1], Tbetrag::pfennig(23));
    EXPECT_EQ(a.betraege[zeitbillig][zonefern95 + 1], Tbetrag::pfennig(184));
    EXPECT_EQ(a.betraege[zeitvormittag][zonefern + 1], Tbetrag::pfennig(348));
    EXPECT_EQ(a.betraege[zeitnormal][zonecity + 1], std::nullopt) << "no such combination";
    EXPECT_EQ(a.betraege[0][0], std::nullopt) << "a heading";
    EXPECT_EQ(a.kosten, Tbetrag::pfennig(36));
    EXPECT_EQ(a.zeiger, 200);
    EXPECT_TRUE(bandmarkiert(a, normal));
    EXPECT_TRUE(bandmarkiert(a, vormittag));
    EXPECT_FALSE(bandmarkiert(a, freizeit));

    const Tanzeige spalte1 = anzeigeberechnen(dauerlesen("5:30"), zellenkosten({1, 1}, dauerlesen("5:30")), montag);
    EXPECT_EQ(spalte1.kosten, std::nullopt);
    EXPECT_EQ(spalte1.zeiger, 0);
    const Tanzeige eintrag = anzeigeberechnen(dauerlesen("5:30"), std::nullopt, montag);
    EXPECT_EQ(eintrag.kosten, std::nullopt) << "nothing charged: no cost";
    EXPECT_EQ(eintrag.zeiger, 0);
    EXPECT_EQ(eintrag.betraege[zeitfreizeit][zonecity + 1], Tbetrag::pfennig(36)) << "the grid still follows";
}

// The log's cost at Stop comes from the call's length, not from a refresh that may not
// have come yet (a call of 1.3 s stopped before the field showed "0:01").
TEST(Anzeige, TheCostOfAFinishedCallComesFromItsLength)
{
    const Tzeitpunkt montag{1996, 3, 4, 10, 0, 0, 0};
    const Ttarif stadt = Tzonentarif{Ttarifzone::city};
    auto text = [&](int64_t laenge, const Ttarif& tarif) {
        return betragtext(*gespraechskosten(tarif, montag, {laenge}).betrag);
    };
    EXPECT_EQ(text(130, stadt), "0.12");
    EXPECT_EQ(text(0, stadt), "0.00");
    EXPECT_EQ(text(9100, stadt), "0.24") << "91 s: two units of 90 s";
    EXPECT_EQ(text(9049, stadt), "0.12") << "the 90 s the line shows, however the hundredths fall";
    EXPECT_EQ(gespraechskosten(Tbandzone{normal, city}, montag, {130}).betrag, std::nullopt)
        << "no such combination";
    EXPECT_EQ(text(130, vorgabe(r50preset)), "0.12") << "the entry's tariff";
    EXPECT_EQ(text(2700, vorgabe(r50preset)), "0.24");
    EXPECT_EQ(text(2601, vorgabe(r50preset)), "0.24") << "the entry's walk counts every hundredth";
}

TEST(Anzeige, TheDurationIsReadOnce)
{
    const struct { const char* text; double minuten; } faelle[] = {
        {"5:30", 5.5}, {"5:3", 5.5}, {"0:05", 5.0 / 60}, {"12", 12}, {"2,5", 2.5}, {"2.5", 2.5},
        {"1:2:3", 0}, {"abc", 0}, {"", 0}, {"0:0-9", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dauerlesen(f.text), Tdauer{std::llround(f.minuten * 6000)}) << f.text;
}

TEST(Anzeige, OneRuleSaysWhatADurationIs)
{
    const struct { const char* text; std::optional<double> minuten; } faelle[] = {
        {"5:30", 5.5}, {"5:3", 5.5}, {"5:", 5}, {"0:00", 0}, {"0:59", 59.0 / 60}, {"12", 12}, {"2,5", 2.5},
        {"2.25", 2.25}, {"2.", 2}, {"99999:59", 99999 + 59.0 / 60}, {"00012", 12},
        {"5:60", std::nullopt}, {"5:61", std::nullopt}, {"5:7", std::nullopt}, {"5:305", std::nullopt},
        {"100000", std::nullopt}, {"2,555", std::nullopt}, {"", std::nullopt}, {":30", std::nullopt},
        {",5", std::nullopt}, {"-1", std::nullopt}, {"1:2:3", std::nullopt}, {"5:3x", std::nullopt},
        {"abc", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"5;30", std::nullopt},
    };
    for (const auto& f : faelle) {
        const std::optional<Tdauer> d = dauerwert(f.text);
        ASSERT_EQ(d.has_value(), f.minuten.has_value()) << f.text;
        if (d) {
            EXPECT_EQ(*d, Tdauer{std::llround(*f.minuten * 6000)}) << f.text;
        }
    }
    // The longest duration stays within 32 bits of hundredths, as the entry's cost needs.
    EXPECT_LT(dauerwert("99999:59")->hundertstel, 2147483647);
}

TEST(Anzeige, TheCachedComputationEqualsTheWholeOne)
{
    Tanzeigerechner rechner;
    const Tzeitpunkt jetzt{1996, 3, 9, 7, 30, 0, 0};  // a Saturday
    for (const char* text : {"5:30", "5:30", "0:00", "17:45"}) {
        const auto k = zellenkosten({3, 3}, dauerlesen(text));
        const Tanzeige ganz = anzeigeberechnen(dauerlesen(text), k, jetzt);
        const Tanzeige& zwischen = rechner.berechnen(dauerlesen(text), k, jetzt);
        EXPECT_EQ(zwischen.betraege, ganz.betraege) << text;
        EXPECT_EQ(zwischen.kosten, ganz.kosten) << text;
        EXPECT_EQ(zwischen.baender, ganz.baender) << text;
        EXPECT_EQ(zwischen.zeiger, ganz.zeiger) << text;
    }
}

// A call from 31 December 23:58 into New Year's Day, a Wednesday, is charged as on a
// weekend from midnight on: the holiday list follows the day's own year.
TEST(Gespraech, ACallIntoNewYearIsChargedTheWeekendRateFromMidnight)
{
    // An entry whose standard rates charge units of 10 s at 100 (1/100 Pfennig) on
    // working days and at 10 on weekends and holidays.
    Tnummertarif tarif;
    tarif.slot[8] = {0, 0, 0, 1000, 100, 100};
    tarif.slot[9] = {1, 0, 0, 1000, 10, 10};

    Tstelluhr uhr({1996, 12, 31, 23, 58, 0, 0});
    Tgespraech g;
    g.starten(moment(uhr), tarif);
    uhr.vorstellensekunden(4 * 60);  // 1 January 1997, 00:02, a Wednesday
    const auto k = g.kosten(moment(uhr));
    ASSERT_TRUE(k);
    // Silvester and New Year's Day are both holidays: 24 units at 10, where a list kept
    // for 1996 would have charged the 12 units after midnight at 100 (1320 in all).
    EXPECT_EQ(k->betrag, Tbetrag{24 * 10});
    // The same call between two working days, for contrast.
    EXPECT_EQ(nummerkosten(datumzutagnummer(2, 1, 1997), 23 * 3600 + 58 * 60, 4 * 60 * 100, tarif).kosten,
              24 * 100);

    // And under the Telekom R50 preset: 1 January at 10:00 costs what a Sunday does.
    const Tnummertarif r50 = vorgabe(r50preset);
    const auto neujahr = nummerkosten(datumzutagnummer(1, 1, 1997), 10 * 3600, 10 * 60 * 100, r50);
    EXPECT_EQ(neujahr, nummerkosten(datumzutagnummer(5, 1, 1997), 10 * 3600, 10 * 60 * 100, r50));
    EXPECT_LT(neujahr.kosten, nummerkosten(datumzutagnummer(2, 1, 1997), 10 * 3600, 10 * 60 * 100, r50).kosten);

    // The built-in tariff: the marker shows Freizeit on New Year's Day in a meter started
    // on 31 December, and Billig until 1995.
    const Tanzeige a = anzeigeberechnen(Tdauer::sekunden(240), std::nullopt, Tzeitpunkt{1997, 1, 1, 10, 0, 0, 0});
    EXPECT_EQ(a.baender.neu96, freizeit);
    EXPECT_EQ(a.baender.bis95, billig);
    EXPECT_TRUE(bandmarkiert(a, freizeit));
    EXPECT_FALSE(bandmarkiert(a, vormittag));
}

}  // namespace

namespace {

std::string mss(int64_t sekunden)
{
    const std::string s = std::to_string(sekunden % 60);
    return std::to_string(sekunden / 60) + (s.size() < 2 ? ":0" : ":") + s;
}

}  // namespace

// At every unit length of the grid, a length that ends on a unit's end costs exactly the
// units it fills, a second less the same, a second more one unit more: typed into the
// field (as minutes and seconds, and as minutes with decimals where that is exact) and as
// the length of a call, up to an hour.
TEST(Einheiten, ALengthOnAUnitsEndCostsTheUnitsItFillsAtEveryUnitLength)
{
    // A moment at which each band is in force for the next hour, on Monday 4 March 1996.
    const std::pair<Ttarifzeit, Tzeitpunkt> baender[] = {
        {normal, {1996, 3, 4, 9, 0, 0, 0}},      {billig, {1996, 3, 4, 18, 0, 0, 0}},
        {freizeit, {1996, 3, 4, 18, 0, 0, 0}},   {vormittag, {1996, 3, 4, 9, 0, 0, 0}},
        {nachmittag, {1996, 3, 4, 12, 0, 0, 0}}, {mondschein, {1996, 3, 4, 21, 0, 0, 0}},
        {nacht, {1996, 3, 4, 2, 0, 0, 0}},
    };
    int zellen = 0;
    for (const auto& [band, beginn] : baender)
        for (Ttarifzone zone : allezonen) {
            const auto takt = tariftakt(band, zone);
            if (!takt)
                continue;
            const Tbetrag preis = *tarifpreis(band, zone);
            const Tzelle c = zellevon({band, zone});
            ++zellen;
            const std::string wo = std::string(zeittext(band)) + " " + zonenname(zone);
            auto getippt = [&](const std::string& text) {
                const auto d = dauerwert(text);
                const auto b = d ? gitterbetraege(*d)[size_t(c.zeile)][size_t(c.spalte)] : std::nullopt;
                return b ? betragtext(*b) : "no duration";
            };
            auto gespraech = [&](int64_t sekunden) {
                Tstelluhr uhr(beginn);
                Tgespraech g;
                g.starten(moment(uhr), Tzonentarif{zone});
                uhr.vorstellensekunden(sekunden);
                const auto ende = g.stoppen(moment(uhr));
                return ende && ende->kosten ? betragtext(*ende->kosten) : "no cost";
            };
            for (int64_t k = 1; k * takt->hundertstel <= 360000; ++k) {
                const int64_t h = k * takt->hundertstel;
                if (h % 100 != 0)
                    continue;  // a typed text and a logged call have whole seconds
                const int64_t s = h / 100;
                const std::string voll = betragtext(preis * k), mehr = betragtext(preis * (k + 1));
                EXPECT_EQ(getippt(mss(s)), voll) << wo << " " << mss(s);
                EXPECT_EQ(getippt(mss(s - 1)), voll) << wo << " " << mss(s - 1);
                EXPECT_EQ(getippt(mss(s + 1)), mehr) << wo << " " << mss(s + 1);
                if (h % 60 == 0) {
                    const int64_t hm = h / 60;  // hundredths of a minute
                    const std::string rest = std::to_string(hm % 100);
                    const std::string dezimal = std::to_string(hm / 100) + (rest.size() < 2 ? ",0" : ",") + rest;
                    EXPECT_EQ(getippt(dezimal), voll) << wo << " " << dezimal;
                }
                EXPECT_EQ(gespraech(s), voll) << wo << " call of " << s << " s";
                EXPECT_EQ(gespraech(s - 1), voll) << wo << " call of " << s - 1 << " s";
                EXPECT_EQ(gespraech(s + 1), mehr) << wo << " call of " << s + 1 << " s";
            }
        }
    EXPECT_EQ(zellen, 6 + 20) << "every cell of the grid, so every unit length";
}
