// The week map and the ranking on the command line: their options, their tables and
// their errors.
#include "cli/wochenauftrag.h"

#include <ctime>
#include <gtest/gtest.h>

#include "eintraege.h"

#include "phonebook/telefonbuch.h"
#include "tariff/telekomtarif.h"
#include "testhilfen.h"
#include "testpfade.h"

namespace {

using A = std::vector<std::string>;

// Monday, 4 March 1996, 10:00.
const Tzeitpunkt montag{1996, 3, 4, 10, 0, 0, 0};

// Runs the jobs inside the test process instead of starting the program: laufen parses a list as
// the command line would and calls the job with paths below the test's folder and montag as "now",
// so that no result depends on the machine's clock. The time zone is held at UTC for the length of
// a test. Each test begins without a phone book; those that need one call buchanlegen, and what
// they check before that call relies on its absence.
struct Wochenauftrag : Verzeichnistest {
    void SetUp() override
    {
        Verzeichnistest::SetUp();
        // umgebung has set TZ by now, as members are built before SetUp; the C library takes the
        // new value over only through tzset.
        tzset();
        pfade = testpfade(verzeichnis);
    }
    void TearDown() override
    {
        // The override has to end before the second tzset. Left to the destructor it would end
        // only after TearDown, and the C library would go on with UTC in the tests that follow.
        umgebung.reset();
        tzset();
        Verzeichnistest::TearDown();
    }
    Tauftragsergebnis laufen(const A& argumente)
    {
        // A list the parser refuses becomes a result like any other, with a code and a message, so
        // tests can treat usage errors and failed jobs alike.
        const Twert<Tbefehl> b = befehlszeilelesen(argumente);
        if (!b)
            return gebrauchsfehler(b.grund());
        const Tbefehl& befehl = *b;
        // Any job other than woche goes to the ranking, so this helper is only for lists with
        // --woche or --billigste.
        return befehl.auftrag == Tauftrag::woche ? wochenauftrag(befehl, pfade, montag)
                                                 : billigsteauftrag(befehl, pfade, montag);
    }
    // Two entries share the remark Oma on purpose: it is ambiguous as a name, while each number is
    // not. The presets 2 and 4 give them the prices of R50 and Fern, so they tie with those zones
    // in the ranking, and the order in which they are added decides which entry comes first.
    void buchanlegen()
    {
        Ttelefonbuch buch;
        for (const auto& [bemerkung, nummer, vorgabe] :
             {std::tuple{"Oma", "0221 123456", 2}, std::tuple{"Oma", "089 987654", 4},
              std::tuple{"M\xC3\xBCller", "030 555", 4}}) {
            buch.eintraganhaengen(testeintrag(nummer, bemerkung, vorgabetarif(vorgabe)));
        }
        // ASSERT_TRUE leaves only this helper, which must be void for it; the calling test goes on
        // and fails at its own checks.
        ASSERT_TRUE(buch.buchspeichern(pfade.telefonbuchdatei()));
    }
    // An optional so that TearDown can end it early; in_place builds it inside without a copy or a
    // move.
    std::optional<Tumgebung> umgebung{std::in_place, "TZ", "UTC0"};
    Tprogrammpfade pfade;
};

// The parser alone, without paths or a clock. Both spellings are covered, "--woche 5:30" and
// "--billigste=5", and the length and the day stay the text that was typed.
TEST(Wochenoptionen, WhatEachJobTakes)
{
    const auto b = befehlszeilelesen({"--woche", "5:30", "--zone", "City", "--ab", "1996-03-06", "--halbstunden"});
    ASSERT_TRUE(b) << b.grund();
    const Tbefehl& w = *b;
    EXPECT_EQ(w.auftrag, Tauftrag::woche);
    EXPECT_EQ(w.dauer, "5:30");
    EXPECT_EQ(w.ab, "1996-03-06");
    EXPECT_TRUE(w.halbstunden);
    const auto r = befehlszeilelesen({"--billigste=5", "--zeitpunkt", "1996-03-04 10:00"});
    ASSERT_TRUE(r) << r.grund();
    EXPECT_EQ(r->auftrag, Tauftrag::billigste);

    // What the rows break: a week needs a zone or an entry, but not both, and takes neither a
    // tariff nor a moment; only one job is allowed; the ranking takes no zone, entry or first day;
    // --halbstunden belongs to the week and is a switch without a value.
    const A falsch[] = {
        {"--woche", "5"},
        {"--woche", "5", "--zone", "City", "--eintrag", "Oma"},
        {"--woche", "5", "--zone", "City", "--tarif", "3"},
        {"--woche", "5", "--zone", "City", "--zeitpunkt", "1996-03-04 10:00"},
        {"--woche", "5", "--billigste", "5", "--zone", "City"},
        {"--billigste", "5", "--zone", "City"},
        {"--billigste", "5", "--eintrag", "Oma"},
        {"--billigste", "5", "--ab", "1996-03-04"},
        {"--kosten", "5", "--halbstunden"},
        {"--woche", "5", "--zone", "City", "--halbstunden=ja"},
    };
    for (const A& a : falsch)
        EXPECT_FALSE(befehlszeilelesen(a)) << a[0] << " " << a.back();
}

TEST_F(Wochenauftrag, TheWeekByHourWithItsHolidaysAndTheCheapestStarts)
{
    // The day given is a Thursday; the table goes back to the Monday of its week, 18 November. The
    // cheapest starts further down do not follow it: they are counted from "now", which is montag
    // in March.
    const Tauftragsergebnis e = laufen({"--woche", "5:30", "--zone", "City", "--ab", "1996-11-21"});
    ASSERT_EQ(e.code, endeok) << e.fehler;
    const std::string kopf = "Wann ist es billig? City, 5:30 Minuten, Woche ab Mo 18.11.1996; DM bei Beginn zur vollen Stunde\n"
                             "            00   01   02   03   04   05   06   07   08   09   10   11   12   13   14   15   16   17   18   19   20   21   22   23\n";
    EXPECT_EQ(e.ausgabe.rfind(kopf, 0), 0u) << e.ausgabe;
    // City, 5:30 minutes: Mondschein and Nacht 2 units, Freizeit 3, Vormittag and Nachmittag 4.
    EXPECT_NE(e.ausgabe.find("\nMo 18.11. 0.24 0.24 0.24 0.24 0.24 0.36 0.36 0.36 0.36 0.48 0.48 0.48 0.48 0.48 0.48 0.48 0.48 0.48 "
                             "0.36 0.36 0.36 0.24 0.24 0.24\n"),
              std::string::npos) << e.ausgabe;
    // The holiday is priced like a day off although it is a Wednesday: 0.36 from 06 to 20 where
    // the Monday reaches 0.48, and 0.24 still at 05 where the Monday already costs 0.36. The name
    // of the day follows the last cell.
    EXPECT_NE(e.ausgabe.find("\nMi 20.11. 0.24 0.24 0.24 0.24 0.24 0.24 0.36 0.36 0.36 0.36 0.36 0.36 0.36 0.36 0.36 0.36 0.36 0.36 "
                             "0.36 0.36 0.36 0.24 0.24 0.24  Bu\xC3\x9F- und Bettag\n"),
              std::string::npos) << e.ausgabe;
    // From Monday 4 March 1996, 10:00 (0.48): the first 0.24 is Monday 21:00.
    EXPECT_NE(e.ausgabe.find("\n\nBilligster Beginn in 24 Stunden: Mo 04.03.1996 21:00, 0.24 DM (0.24 DM weniger als jetzt)\n"
                             "Billigster Beginn in 7 Tagen: Mo 04.03.1996 21:00, 0.24 DM (0.24 DM weniger als jetzt)\n"),
              std::string::npos) << e.ausgabe;

    // With half hours the columns become wider, hence the two blanks between cells. The row begins
    // with four cells at 0.36 for 00:00 to 01:30; the fifth, 02:00, is 0.12, as a minute then fits
    // into a single unit.
    const Tauftragsergebnis halb = laufen({"--woche", "1", "--zone", "Fern 96", "--ab", "1996-03-04", "--halbstunden"});
    ASSERT_EQ(halb.code, endeok);
    EXPECT_NE(halb.ausgabe.find(" 08:00 08:30 09:00 "), std::string::npos);
    // Fern 96 for a minute: 3 units of 20 s at 08:30, 6 units of 11.5 s from 09:00.
    EXPECT_NE(halb.ausgabe.find("\nMo 04.03.  0.36  0.36  0.36  0.36  0.12 "), std::string::npos) << halb.ausgabe;
    EXPECT_NE(halb.ausgabe.find(" 0.36  0.36  0.72  0.72 "), std::string::npos) << halb.ausgabe;
}

TEST_F(Wochenauftrag, AnEntryByRemarkOrNumberAndTheErrors)
{
    // Has to run before buchanlegen, since it checks the message for a phone book that does not
    // exist.
    const Tauftragsergebnis ohne = laufen({"--woche", "5", "--eintrag", "Oma"});
    EXPECT_EQ(ohne.code, endefehler);
    EXPECT_NE(ohne.fehler.find("kein Telefonbuch"), std::string::npos);
    buchanlegen();
    // Typed in lower case, stored as "Müller": the search by remark ignores case, for the umlaut
    // as well, and the heading shows the stored spelling.
    const Tauftragsergebnis mueller = laufen({"--woche", "5:30", "--eintrag", "m\xC3\xBCller", "--ab", "1996-03-04"});
    ASSERT_EQ(mueller.code, endeok) << mueller.fehler;
    // The Fern preset: 3 units of 120 s at night, 17 of 20 s from 05:00, 29 of 11.5 s from 09:00.
    EXPECT_NE(mueller.ausgabe.find("M\xC3\xBCller, 5:30 Minuten"), std::string::npos);
    // A unit begun counts in full: 330 s by 120 is 2.75 and so 3 units or 0.36; by 20 it is 16.5,
    // so 17 or 2.04; by 11.5 it is 28.7, so 29 or 3.48. The cells are the hours 02 to 11.
    EXPECT_NE(mueller.ausgabe.find(" 0.36 0.36 0.36 2.04 2.04 2.04 2.04 3.48 3.48 3.48 "), std::string::npos) << mueller.ausgabe;
    // Stored with a blank, typed without one, and still found; the number also picks one of the
    // two entries called Oma.
    const Tauftragsergebnis nummer = laufen({"--woche", "5:30", "--eintrag", "0221123456", "--ab", "1996-03-04"});
    EXPECT_EQ(nummer.code, endeok) << nummer.fehler;

    // What the phone book cannot answer ends with endefehler, a value that cannot be right with
    // endegebrauch. 3999-12-30 is a valid day, but its week runs on into January 4000, beyond the
    // calendar. The "-5" is read as the value of --woche, not as an option.
    const struct {
        A argumente;
        std::string fehler;
        int code;
    } faelle[] = {
        {{"--woche", "5", "--eintrag", "Oma"},
         "kostometer: \xE2\x80\x9EOma\xE2\x80\x9C passt auf mehrere Eintr\xC3\xA4ge: Oma (0221 123456), Oma (",
         endefehler},
        {{"--woche", "5", "--eintrag", "Opa"}, "kostometer: kein Eintrag \xE2\x80\x9EOpa\xE2\x80\x9C", endefehler},
        {{"--woche", "5", "--zone", "Mond"}, "kostometer: unbekannte Zone Mond\n", endegebrauch},
        {{"--woche", "5", "--zone", "City", "--ab", "1996-02-30"}, "kostometer: ung\xC3\xBCltiger Tag 1996-02-30", endegebrauch},
        {{"--woche", "5", "--zone", "City", "--ab", "3999-12-30"}, "kostometer: die Woche von 3999-12-30", endegebrauch},
        {{"--woche", "-5", "--zone", "City"}, "kostometer: ung\xC3\xBCltige Dauer -5", endegebrauch},
        {{"--billigste", "5", "--zeitpunkt", "morgen"}, "kostometer: ung\xC3\xBCltiger Zeitpunkt morgen", endegebrauch},
    };
    for (const auto& f : faelle) {
        const Tauftragsergebnis e = laufen(f.argumente);
        EXPECT_EQ(e.code, f.code) << f.argumente.back();
        // A job that fails prints nothing on the normal output, not even a heading.
        EXPECT_TRUE(e.ausgabe.empty()) << f.argumente.back();
        EXPECT_EQ(e.fehler.substr(0, f.fehler.size()), f.fehler) << e.fehler;
    }
}

TEST_F(Wochenauftrag, TheRankingCheapestFirstWithTheDifference)
{
    // The last column is the distance to the first row, 3.48 - 0.48 = 3.00 for Fern, and the first
    // row has none. Ort would be cheaper with 0.23, yet stands below without a number because its
    // tariff is not in force at that moment.
    const Tauftragsergebnis zonen = laufen({"--billigste", "5:30"});
    ASSERT_EQ(zonen.code, endeok) << "no phone book: the zones alone";
    // In 1996 the tariff until 1995 is ranked no more: its zones stand below, without a rank.
    EXPECT_EQ(zonen.ausgabe,
              "Kosten eines Gespr\xC3\xA4" "chs von 5:30 Minuten ab Mo 04.03.1996 10:00, billigste zuerst (DM):\n"
              "1. City           Vormittagstarif  0.48\n"
              "2. R50            Vormittagstarif  1.56  +1.08\n"
              "3. R200           Vormittagstarif  3.36  +2.88\n"
              "4. Fern           Vormittagstarif  3.48  +3.00\n"
              "bis 1995:\n"
              "   Ort (bis 95)   Normal (bis 95)  0.23\n"
              "   Nah (bis 95)   Normal (bis 95)  1.38\n"
              "   Fern (bis 95)  Normal (bis 95)  3.68\n");
    // Only now, as the ranking above must not contain any entries.
    buchanlegen();
    const Tauftragsergebnis alle = laufen({"--billigste", "5:30", "--zeitpunkt", "1996-03-09 12:00"});
    ASSERT_EQ(alle.code, endeok);
    // Saturday noon: Freizeit; the R50 entry ties with the R50 zone and comes first.
    EXPECT_NE(alle.ausgabe.find("\n1. City           Freizeittarif    0.36\n"), std::string::npos) << alle.ausgabe;
    // Equal prices still get ranks of their own, 2 and 3, with the same difference.
    EXPECT_NE(alle.ausgabe.find("\n2. Oma            eigener Tarif    0.96  +0.60\n"
                                "3. R50            Freizeittarif    0.96  +0.60\n"),
              std::string::npos) << alle.ausgabe;
    // Three at 2.04: the entries in the book's order, then the zone.
    EXPECT_NE(alle.ausgabe.find("\n5. Oma            eigener Tarif    2.04  +1.68\n"
                                "6. M\xC3\xBCller         eigener Tarif    2.04  +1.68\n"
                                "7. Fern           Freizeittarif    2.04  +1.68\n"
                                "bis 1995:\n"
                                "   Ort (bis 95)   Billig (bis 95)  0.23\n"),
              std::string::npos) << alle.ausgabe;
    // Before 1996 the other way round: the zones of 1996 below, "ab 1996".
    const Tauftragsergebnis alt = laufen({"--billigste", "5:30", "--zeitpunkt", "1995-12-18 10:00"});
    ASSERT_EQ(alt.code, endeok);
    // Which zones are ranked follows the moment asked for, not "now": in December 1995 Ort leads,
    // and City moves to the lower part.
    EXPECT_NE(alt.ausgabe.find("\n1. Ort (bis 95)   Normal (bis 95)  0.23\n"), std::string::npos) << alt.ausgabe;
    EXPECT_NE(alt.ausgabe.find("\nab 1996:\n   City           Vormittagstarif  0.48\n"), std::string::npos) << alt.ausgabe;
}

TEST_F(Wochenauftrag, AZoneByItsOneNameOrAnOldSpelling)
{
    // "Fern" is the zone of 1996 now that each zone has one name; "Fern 96" still names it,
    // and "Fern (bis 95)" the other.
    const Tauftragsergebnis fern = laufen({"--woche", "1", "--zone", "Fern", "--ab", "1996-03-04"});
    ASSERT_EQ(fern.code, endeok) << fern.fehler;
    EXPECT_EQ(fern.ausgabe.rfind("Wann ist es billig? Fern, 1 Minuten", 0), 0u) << fern.ausgabe;
    // The whole output is the same, heading included, so the old spelling is shown under the
    // zone's present name.
    EXPECT_EQ(laufen({"--woche", "1", "--zone", "Fern 96", "--ab", "1996-03-04"}).ausgabe, fern.ausgabe);
    // The addition in brackets is what leads to the older zone, and case does not matter here
    // either.
    const Tauftragsergebnis alt = laufen({"--woche", "1", "--zone", "fern (bis 95)", "--ab", "1996-03-04"});
    ASSERT_EQ(alt.code, endeok) << alt.fehler;
    EXPECT_EQ(alt.ausgabe.rfind("Wann ist es billig? Fern (bis 95), 1 Minuten", 0), 0u) << alt.ausgabe;
    // No zone of 1996 is called Ort, so the short name leads to the one until 1995, unlike Fern
    // above; the heading gives its full name.
    const Tauftragsergebnis ort = laufen({"--woche", "1", "--zone", "Ort", "--ab", "1996-03-04"});
    EXPECT_EQ(ort.ausgabe.rfind("Wann ist es billig? Ort (bis 95), 1 Minuten", 0), 0u) << ort.ausgabe;
}

}  // namespace
