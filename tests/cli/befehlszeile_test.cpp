// The command line read into a job, and the jobs without a window.
#include "cli/befehlszeile.h"

#include <fstream>
#include <unistd.h>
#include <gtest/gtest.h>

#include "eintraege.h"

#include "calllog/export.h"
#include "calllog/monatsdaten.h"
#include "phonebook/telefonbuch.h"
#include "tariff/telekomtarif.h"
#include "testhilfen.h"
#include "testpfade.h"

namespace fs = std::filesystem;

namespace {

using A = std::vector<std::string>;

// A refused command line is recorded as a failure without ending the test, and the caller goes on
// with a default job. Tests that expect a job to refuse a value therefore need a command line that
// the reader itself accepts.
Tbefehl befehl(const A& argumente)
{
    const Twert<Tbefehl> b = befehlszeilelesen(argumente);
    if (!b) {
        ADD_FAILURE() << b.grund();
        return {};
    }
    return *b;
}

TEST(Befehlszeile, JobsAndTheirValues)
{
    // A value may follow its option as the next argument or after an equals sign; both forms are
    // mixed here. The values stay text at this stage: "5:30" is not yet turned into seconds.
    Tbefehl b = befehl({"--kosten", "5:30", "--zone=City", "--tarif", "Freizeit", "--zeitpunkt", "1996-03-04 10:00"});
    EXPECT_EQ(b.auftrag, Tauftrag::kosten);
    EXPECT_EQ(b.dauer, "5:30");
    EXPECT_EQ(b.zone, "City");
    EXPECT_EQ(b.tarif, "Freizeit");
    EXPECT_EQ(b.zeitpunkt, "1996-03-04 10:00");

    b = befehl({"--export", "M\xC3\xA4rz.96", "--html", "--datenordner", "/tmp/daten"});
    EXPECT_EQ(b.auftrag, Tauftrag::exportieren);
    EXPECT_EQ(b.monat, "M\xC3\xA4rz.96");
    EXPECT_EQ(b.format, Tformat::html);
    EXPECT_EQ(b.datenordner, fs::path("/tmp/daten"));
    // With --jahr the export takes no month, so the argument after --export is read as the next
    // option and monat stays empty.
    b = befehl({"--export", "--jahr", "1996", "--csv"});
    EXPECT_EQ(b.jahr, "1996");
    EXPECT_TRUE(b.monat.empty());

    b = befehl({"--start", "--eintrag", "Oma (0221 123)"});
    EXPECT_EQ(b.auftrag, Tauftrag::start);
    EXPECT_EQ(b.eintrag, "Oma (0221 123)");
    // The value of --waehlen lands in the same field as that of --eintrag, which is why the two
    // together are a usage error further down.
    b = befehl({"--waehlen", "030 1234"});
    EXPECT_EQ(b.auftrag, Tauftrag::waehlen);
    EXPECT_EQ(b.eintrag, "030 1234");
    EXPECT_EQ(befehl({"--stop"}).auftrag, Tauftrag::stopp);
    EXPECT_EQ(befehl({"--status"}).auftrag, Tauftrag::status);
    EXPECT_EQ(befehl({"--version"}).auftrag, Tauftrag::version);
    // Without --help, --kosten and --stop would be refused as two jobs in one call.
    EXPECT_EQ(befehl({"--kosten", "1", "--help", "--stop"}).auftrag, Tauftrag::hilfe) << "help wins";

    // The providers: a list alone, a name with a job, an import.
    EXPECT_EQ(befehl({"--anbieter"}).auftrag, Tauftrag::anbieterliste);
    // The data folder is no job, so --anbieter without a value still asks for the list. Once a job
    // such as --kosten is present, --anbieter must carry a name.
    EXPECT_EQ(befehl({"--anbieter", "--datenordner", "d"}).auftrag, Tauftrag::anbieterliste);
    b = befehl({"--kosten", "5", "--anbieter", "Tele Blau", "--ziel", "0171 1234"});
    EXPECT_EQ(b.auftrag, Tauftrag::kosten);
    EXPECT_EQ(b.anbieter, "Tele Blau");
    EXPECT_EQ(b.ziel, "0171 1234");
    b = befehl({"--waehlen", "Oma", "--anbieter=Tele Blau"});
    EXPECT_EQ(b.auftrag, Tauftrag::waehlen);
    EXPECT_EQ(b.anbieter, "Tele Blau");
    EXPECT_EQ(befehl({"--billigste", "5", "--ziel", "Fern"}).ziel, "Fern");
    b = befehl({"--anbieter-einlesen", "liste.csv"});
    EXPECT_EQ(b.auftrag, Tauftrag::anbietereinlesen);
    EXPECT_EQ(b.preisliste, fs::path("liste.csv"));

    // The window keeps Qt's own options, in their order.
    b = befehl({"-platform", "offscreen", "--datenordner", "d", "-style", "fusion"});
    // Without a job option the window is the job. Arguments meant for Qt are collected with their
    // values, while --datenordner and its value are taken out from between them.
    EXPECT_EQ(b.auftrag, Tauftrag::fenster);
    EXPECT_EQ(b.qtargumente, (A{"-platform", "offscreen", "-style", "fusion"}));
    EXPECT_EQ(b.datenordner, fs::path("d"));
}

TEST(Befehlszeile, UsageErrors)
{
    // Each line breaks one rule of combination: a job lacks its value, two jobs meet, an option
    // stands without the job it belongs to, or two options exclude each other. Zone and band count
    // as a pair, so City without --tarif is refused, and so is the full pair beside --eintrag,
    // because an entry brings its own tariff.
    const A faelle[] = {
        {"--kosten"},
        {"--bla"},
        {"--"},
        {"--start", "--stop"},
        {"--kosten", "1", "--status"},
        {"--kosten", "1", "--zone", "City"},
        {"--kosten", "1", "--zone", "City", "--tarif", "3", "--eintrag", "Oma"},
        {"--zone", "City", "--tarif", "3"},
        {"--stop", "--eintrag", "Oma"},
        {"--status", "--zeitpunkt", "1996-03-04 10:00"},
        {"--export", "M\xC3\xA4rz.96"},
        {"--export", "--csv"},
        {"--export", "M\xC3\xA4rz.96", "--jahr", "1996", "--csv"},
        {"--export", "M\xC3\xA4rz.96", "--csv", "--html"},
        {"--csv"},
        {"--kosten", "1", "-platform", "xcb"},
        {"--stop=jetzt"},
        {"--datenordner="},
        {"--kosten", "1", "--kosten", "2"},
        {"--waehlen"},
        {"--waehlen", "Oma", "--eintrag", "Opa"},
        {"--waehlen", "Oma", "--start"},
        // A value left empty is no value: not the grid, not the option left out.
        {"--kosten", "1", "--zone=", "--tarif="},
        {"--kosten", "1", "--zone", "", "--tarif", "3"},
        {"--kosten", "1", "--eintrag="},
        {"--kosten", "1", "--zeitpunkt="},
        {"--export", "--jahr=", "--csv"},
        // The providers' options belong to their jobs.
        {"--kosten", "1", "--anbieter", "Blau"},
        {"--kosten", "1", "--anbieter"},
        {"--kosten", "1", "--ziel", "Fern", "--zone", "Fern", "--tarif", "3"},
        {"--start", "--anbieter", "Blau"},
        {"--ziel", "Fern"},
        {"--woche", "5", "--zone", "Fern", "--ziel", "Fern"},
        {"--anbieter-einlesen"},
        {"--anbieter-einlesen", "a.csv", "--anbieter"},
        {"--anbieter="},
    };
    // The arguments are joined to one text only so that a failing case can be recognised in the
    // output.
    for (const A& argumente : faelle) {
        std::string text;
        for (const auto& a : argumente)
            text += a + " ";
        EXPECT_FALSE(befehlszeilelesen(argumente)) << text;
    }
    // Any option given twice, with a value or without, the same or another.
    const A doppelte[] = {
        {"--kosten", "1"},      {"--zone", "City"},       {"--tarif", "3"},        {"--eintrag", "Oma"},
        {"--zeitpunkt", "1996-03-04 10:00"}, {"--jahr", "1996"}, {"--datenordner", "d"}, {"--woche", "5"},
        {"--billigste", "5"},  {"--ab", "1996-03-04"},   {"--waehlen", "Oma"},    {"--export", "1996-03"},
        {"--csv"},             {"--html"},               {"--start"},             {"--stop"},
        {"--status"},          {"--help"},               {"--version"},           {"--halbstunden"},
    };
    // The second mention differs from the first: "--zone City" gains "--zone=City0", while a bare
    // switch such as "--csv" is simply repeated. Many of these lines are also incomplete, since
    // --zone has no job here, yet the doubling has to be the reason reported.
    for (const A& option : doppelte) {
        A zweimal = option;
        zweimal.push_back(option[0] + (option.size() > 1 ? "=" + option[1] + "0" : ""));
        const auto gelesen = befehlszeilelesen(zweimal);
        // The reason is read next and exists only for a refused line, so an accepted one must end
        // the test here.
        ASSERT_FALSE(gelesen) << option[0];
        EXPECT_EQ(gelesen.grund(), option[0] + " ist doppelt angegeben");
    }
    const Tauftragsergebnis e = gebrauchsfehler("unbekannte Option --bla");
    EXPECT_EQ(e.code, endegebrauch);
    EXPECT_TRUE(e.ausgabe.empty());
    // rfind with start 0 can match only at the beginning, so this tests a prefix and leaves the
    // rest of the usage text open.
    EXPECT_EQ(e.fehler.rfind("kostometer: unbekannte Option --bla\nAufruf: kostometer", 0), 0u);
}

TEST(Befehlszeile, TheWindowNeedsADisplayItsPlatformCanFind)
{
    // With no platform named, a non-empty X or Wayland display is enough. A named one needs its
    // own kind: "xcb" fails with only "wayland-0", while the list "wayland;xcb" passes with ":0"
    // because one member fits. Text after a colon is a parameter and does not change the platform,
    // and -platform on the command line beats the plattform value in both directions.
    const struct {
        A qt;
        const char *plattform, *display, *wayland;
        bool fehlt;
    } faelle[] = {
        {{}, nullptr, nullptr, nullptr, true},
        {{}, nullptr, "", "", true},
        {{}, nullptr, ":0", nullptr, false},
        {{}, nullptr, nullptr, "wayland-0", false},
        {{}, "offscreen", nullptr, nullptr, false},
        {{}, "minimal", nullptr, nullptr, false},
        {{}, "xcb", nullptr, "wayland-0", true},
        {{}, "xcb", ":0", nullptr, false},
        {{}, "wayland", ":0", nullptr, true},
        {{}, "wayland;xcb", ":0", nullptr, false},
        {{}, "offscreen:fontconfig", nullptr, nullptr, false},
        {{"-platform", "offscreen"}, "xcb", nullptr, nullptr, false},
        {{"-platform", "xcb"}, "offscreen", nullptr, nullptr, true},
    };
    for (const auto& f : faelle) {
        const Tergebnis anzeige = anzeigepruefen(f.qt, f.plattform, f.display, f.wayland);
        EXPECT_EQ(!anzeige, f.fehlt) << (f.plattform ? f.plattform : "-") << " " << (f.display ? f.display : "-");
        if (!anzeige) {
            EXPECT_NE(anzeige.grund().find("braucht eine Anzeige"), std::string::npos);
            EXPECT_NE(anzeige.grund().find("--kosten, --export"), std::string::npos) << "the jobs that need none";
        }
    }
}

// Monday, 4 March 1996, 10:00: Normal (bis 95) and Vormittagstarif are in force.
const Tzeitpunkt montag{1996, 3, 4, 10, 0, 0, 0};

// The fixed moment keeps results independent of the clock, and the default folder serves cases
// that need no phone book. Since befehl reads the line first, an error code from here comes from
// the job and not from the option rules.
Tauftragsergebnis kosten(const A& argumente, const Tprogrammpfade& pfade = testpfade("/nirgends"))
{
    return kostenauftrag(befehl(argumente), pfade, montag);
}

TEST(Kostenauftrag, TheGridAsTheWindowShowsIt)
{
    // Each amount is the number of units begun times the unit price. For 330 s, Nah Normal has 60
    // s units: 5.5 becomes 6, times 0.23 is 1.38. City in the morning has 90 s units: 3.67 becomes
    // 4, times 0.12 is 0.48. The arrows mark the bands in force at the given moment, one from each
    // tariff generation.
    const std::string erwartet =
        "Kostenvergleich         Ort   Nah  Fern  City   R50  R200  Fern\n"
        "Normal (bis 95)   -->  0.23  1.38  3.68\n"
        "Billig (bis 95)        0.23  0.69  1.84\n"
        "Freizeittarif                            0.36  0.96  1.92  2.04\n"
        "Vormittagstarif   -->                    0.48  1.56  3.36  3.48\n"
        "Nachmittagstarif                         0.48  1.32  3.00  3.24\n"
        "Mondscheintarif                          0.24  0.72  1.32  1.68\n"
        "Nachttarif                               0.24  0.36  0.36  0.36\n";
    const Tauftragsergebnis e = kosten({"--kosten", "5:30"});
    EXPECT_EQ(e.ausgabe, erwartet);
    EXPECT_EQ(e.code, endeok);
    // A moment of its own: a Sunday evening has the cheap band and the moonlight band.
    const std::string sonntag = kosten({"--kosten", "5,5", "--zeitpunkt", "1996-03-10 23:30"}).ausgabe;
    EXPECT_NE(sonntag.find("Billig (bis 95)   -->"), std::string::npos) << sonntag;
    EXPECT_NE(sonntag.find("Mondscheintarif   -->"), std::string::npos) << sonntag;
    EXPECT_EQ(sonntag.find("Normal (bis 95)   -->"), std::string::npos) << sonntag;
}

TEST(Kostenauftrag, ZoneAndBandByNameOrNumber)
{
    // Names match without regard to case, and the endings "tarif" and "(bis 95)" may be left off.
    // Numbers count through both generations: zone 4 is City and band 3 is Freizeittarif.
    const struct { const char* zone; const char* tarif; const char* betrag; } faelle[] = {
        {"City", "Freizeittarif", "0.36"}, {"city", "FREIZEIT", "0.36"}, {"4", "3", "0.36"},
        {"Ort", "Normal (bis 95)", "0.23"}, {"ort", "normal", "0.23"}, {"1", "1", "0.23"},
        // "Fern" is zone 3 before 1996 and zone 7 in 1996; the band decides.
        {"Fern", "Billig", "1.84"}, {"Fern", "Vormittag", "3.48"}, {"fern (bis 95)", "2", "1.84"},
        {"Fern 96", "Freizeit", "2.04"}, {"7", "freizeittarif", "2.04"},
    };
    for (const auto& f : faelle) {
        const Tauftragsergebnis e = kosten({"--kosten", "5:30", "--zone", f.zone, "--tarif", f.tarif});
        EXPECT_EQ(e.ausgabe, std::string(f.betrag) + "\n") << f.zone << " / " << f.tarif << " " << e.fehler;
        EXPECT_EQ(e.code, endeok);
    }
    // These lines pass the option reader, so it is the job that must refuse their values. In the
    // first, City exists and Normal exists, but they belong to different tariff generations and
    // have no common price.
    for (const A& falsch : {A{"--kosten", "5:30", "--zone", "City", "--tarif", "Normal"},
                            A{"--kosten", "5:30", "--zone", "Mond", "--tarif", "3"},
                            A{"--kosten", "5:30", "--zone", "8", "--tarif", "3"},
                            A{"--kosten", "5:30", "--zone", "4", "--tarif", "0"},
                            A{"--kosten", "5:3x"}, A{"--kosten", "1:2:3"}, A{"--kosten", "-1"}, A{"--kosten", ""},
                            A{"--kosten", "1", "--zeitpunkt", "1996-02-30 10:00"},
                            A{"--kosten", "1", "--zeitpunkt", "1996-03-04 24:00"},
                            A{"--kosten", "1", "--zeitpunkt", "4.3.1996 10:00"},
                            // What the window's field refuses: seconds past 59, six digits of minutes.
                            A{"--kosten", "5:61"}, A{"--kosten", "5:7"}, A{"--kosten", "100000"},
                            A{"--kosten", "2,555"}, A{"--kosten", ":30"},
                            // Four digits are the year itself, and the calendar holds 1600 to 3999.
                            A{"--kosten", "1", "--zeitpunkt", "0000-01-01 10:00"},
                            A{"--kosten", "1", "--zeitpunkt", "0096-03-04 10:00"},
                            A{"--kosten", "1", "--zeitpunkt", "1599-12-31 10:00"},
                            A{"--kosten", "1", "--zeitpunkt", "4000-01-01 10:00"}}) {
        const Tauftragsergebnis e = kosten(falsch);
        // A bad value ends with the same code and usage text as a bad option, and nothing may
        // reach the output, where a script would take it for an amount.
        EXPECT_EQ(e.code, endegebrauch) << falsch[1] << " " << (falsch.size() > 3 ? falsch[3] : "");
        EXPECT_TRUE(e.ausgabe.empty());
        EXPECT_NE(e.fehler.find("Aufruf:"), std::string::npos);
    }
    // A length on a unit's end costs the units it fills, not one more: 1:12 is six units
    // of 12 s, 2:05 five units of 25 s.
    EXPECT_EQ(kosten({"--kosten", "1:12", "--zone", "R200", "--tarif", "Vormittag"}).ausgabe, "0.72\n");
    EXPECT_EQ(kosten({"--kosten", "2:05", "--zone", "Fern", "--tarif", "Mondschein"}).ausgabe, "0.60\n");
    // 1,2 minutes are 72 s, the same six units of 12 s as 1:12. A conversion that came out even
    // slightly above 72 would begin a seventh unit and give 0.84.
    EXPECT_EQ(kosten({"--kosten", "1,2", "--zone", "R200", "--tarif", "Vormittag"}).ausgabe, "0.72\n");
    const Tauftragsergebnis jahr = kosten({"--kosten", "1", "--zeitpunkt", "0000-01-01 10:00"});
    EXPECT_NE(jahr.fehler.find("Jahre 1600 bis 3999"), std::string::npos) << jahr.fehler;
    // Five digits of minutes with 59 seconds are the upper limit; 100000 is refused above.
    EXPECT_EQ(kosten({"--kosten", "99999:59", "--zone", "City", "--tarif", "Nacht"}).code, endeok) << "the longest";
    // A colon with nothing after it counts as whole minutes, whereas ":30" without minutes is
    // refused.
    EXPECT_EQ(kosten({"--kosten", "5:", "--zone", "City", "--tarif", "Nacht"}).ausgabe,
              kosten({"--kosten", "5", "--zone", "City", "--tarif", "Nacht"}).ausgabe);
    // These two moments lie inside the calendar's range near its ends, as counterparts to the
    // refused years 1599 and 4000.
    EXPECT_EQ(kosten({"--kosten", "1", "--zeitpunkt", "1600-03-01 10:00"}).code, endeok);
    EXPECT_EQ(kosten({"--kosten", "1", "--zeitpunkt", "3999-12-31 23:59"}).code, endeok);
}

using Eintragskosten = Verzeichnistest;

TEST_F(Eintragskosten, AnEntryByItsRemarkOrItsNumberUnderItsOwnTariffAndTwoAreRefused)
{
    const Tprogrammpfade pfade = testpfade(verzeichnis);
    // This has to run before the book is saved below, since it needs the folder without one. A
    // missing book is a failure of the job, not of usage, hence the other code.
    const Tauftragsergebnis ohne = kosten({"--kosten", "5:30", "--eintrag", "Oma"}, pfade);
    EXPECT_EQ(ohne.code, endefehler) << "no phone book";
    EXPECT_NE(ohne.fehler.find("kein Telefonbuch"), std::string::npos) << ohne.fehler;

    Ttelefonbuch buch;
    // The last argument is the number of a tariff preset; 2 and 4 give different prices for the
    // same call, so an amount tells which entry was used.
    auto eintrag = [](const char* nummer, const char* bemerkung, int vorgabe) {
        return testeintrag(nummer, bemerkung, vorgabetarif(vorgabe));
    };
    buch.eintraganhaengen(eintrag("0221 123456", "Oma", 2));      // R50
    buch.eintraganhaengen(eintrag("089 987654", "Oma", 4));        // Fern, a second "Oma"
    buch.eintraganhaengen(eintrag("030 555", "M\xC3\xBCller", 4));      // a remark with an umlaut
    ASSERT_TRUE(buch.buchspeichern(pfade.telefonbuchdatei()));

    // Two entries under one remark: neither is taken, both are named.
    const Tauftragsergebnis zwei = kosten({"--kosten", "5:30", "--eintrag", "oma"}, pfade);
    EXPECT_EQ(zwei.code, endefehler);
    EXPECT_EQ(zwei.ausgabe, "");
    EXPECT_NE(zwei.fehler.find("Oma (0221 123456)"), std::string::npos) << zwei.fehler;
    EXPECT_NE(zwei.fehler.find("Oma (089 987654)"), std::string::npos) << zwei.fehler;
    // A working morning, 5:30 minutes: R50 (units of 26 s) is 13 units, Fern (11.5 s) 29;
    // the number is found with or without its blanks.
    EXPECT_EQ(kosten({"--kosten", "5:30", "--eintrag", "0221123456", "--zeitpunkt", "1996-03-04 10:00"}, pfade).ausgabe,
              "1.56\n");
    // In the evening R50 has units of 45 s: 8 units.
    EXPECT_EQ(kosten({"--kosten", "5:30", "--eintrag", "0221 123456", "--zeitpunkt", "1996-03-04 19:00"}, pfade).ausgabe,
              "0.96\n");
    // 330 s in units of 11.5 s are 28.7, so 29 units are begun, and 29 times 0.12 is 3.48.
    EXPECT_EQ(kosten({"--kosten", "5:30", "--eintrag", "m\xC3\xBCller", "--zeitpunkt", "1996-03-04 10:00"}, pfade).ausgabe,
              "3.48\n") << "the remark without case, Windows-1252 letters too";
    const Tauftragsergebnis fehlt = kosten({"--kosten", "5:30", "--eintrag", "Opa"}, pfade);
    EXPECT_EQ(fehlt.code, endefehler);
    EXPECT_NE(fehlt.fehler.find("kein Eintrag"), std::string::npos);
}

TEST_F(Eintragskosten, AnEntryBeyondTheEditorsCapacityIsFound)
{
    const Tprogrammpfade pfade = testpfade(verzeichnis);
    Ttelefonbuch buch;
    // Entry 199 alone gets preset 4. Picking any other entry would give 1.56, from 13 units of 26
    // s, and stopping before it would give no amount, so 3.48 proves that exactly this entry was
    // reached.
    for (int p = 1; p <= 200; ++p) {
        Tbucheintrag e;
        e.setznummer("0221 " + std::to_string(p));
        e.setzbemerkung("Eintrag " + std::to_string(p));
        Tnummertarif t;
        telekomtarif(t, p == 199 ? 4 : 2);
        e.setztarif(t);
        buch.eintraganhaengen(e);
    }
    // The job reads the book from disk, so the entries must be written before it runs.
    ASSERT_TRUE(buch.buchspeichern(pfade.telefonbuchdatei()));
    const Tauftragsergebnis e =
        kosten({"--kosten", "5:30", "--eintrag", "Eintrag 199", "--zeitpunkt", "1996-03-04 10:00"}, pfade);
    EXPECT_EQ(e.ausgabe, "3.48\n") << e.fehler;  // Fern: 29 units of 11.5 s
}

}  // namespace

namespace {

using Exportauftrag = Verzeichnistest;

TEST_F(Exportauftrag, AMonthAndAYearAsCsvAndHtml)
{
    const Tprogrammpfade pfade = testpfade(verzeichnis);
    // All exports share the fixed moment and the test's own folder, so only the arguments differ
    // between calls.
    auto exportieren = [&](const A& argumente) { return exportauftrag(befehl(argumente), pfade, montag); };
    const fs::path maerz = fs::path(KOSTO_FIXTURES) / "calllog/preis_bemerkung.96";
    // The fixture gets a proper month name here, because the export finds files by month and year.
    fs::copy_file(maerz, verzeichnis / "M\xC3\xA4rz.96");
    const std::string mai =
        "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
        "02.Mai.1996  08:00:00  08:01:00  00:01:00  0.12  0.12\r\n";
    { std::ofstream(verzeichnis / "Mai.96", std::ios::binary) << mai; }
    // The bytes are the log viewer's export of the same calls.
    std::ifstream datei(maerz, std::ios::binary);
    // The file is opened in binary so that its CR LF line ends and Windows-1252 bytes reach the
    // parser unchanged.
    const std::string maerzinhalt{std::istreambuf_iterator<char>(datei), {}};
    const std::vector<Tanruf> maerzanrufe = monatsdatenlesen(maerzinhalt).anrufe;
    // The expected output is built from these calls, so an empty list would let an empty export
    // pass; the count rules that out.
    ASSERT_EQ(maerzanrufe.size(), 3u);

    // Year and month in figures and the file name are two ways to the same file and must give
    // identical bytes.
    for (const char* monat : {"1996-03", "M\xC3\xA4rz.96"}) {
        const Tauftragsergebnis e = exportieren({"--export", monat, "--csv"});
        EXPECT_EQ(e.ausgabe, csvexport(maerzanrufe)) << monat << e.fehler;
        // The comparison above uses csvexport on both sides. This looks for a text from the log
        // itself, so the two cannot agree merely by both lacking it.
        EXPECT_NE(e.ausgabe.find("MODEM"), std::string::npos);
        EXPECT_EQ(e.code, endeok);
    }
    // A year gathers its months oldest first.
    std::vector<Tanruf> jahr = maerzanrufe;
    // The order matters: by file name "Mai.96" would come before the umlaut of March, so appending
    // May after March tells calendar order from name order.
    jahr.push_back(monatsdatenlesen(mai).anrufe.at(0));
    EXPECT_EQ(exportieren({"--export", "--jahr", "1996", "--csv"}).ausgabe, csvexport(jahr));
    // The heading is part of the HTML: a year gives just its number, a single month its name and
    // the year in four digits, even when asked for as 1996-03.
    EXPECT_EQ(exportieren({"--export", "--jahr", "1996", "--html"}).ausgabe, htmlexport("Protokoll 1996", jahr));
    EXPECT_EQ(exportieren({"--export", "1996-03", "--html"}).ausgabe, htmlexport("Protokoll M\xC3\xA4rz 1996", maerzanrufe));

    // A well-formed month without a file is a failure of the job, while the malformed ones in the
    // loop below are usage errors.
    EXPECT_EQ(exportieren({"--export", "1996-04", "--csv"}).code, endefehler) << "no such month";
    EXPECT_EQ(exportieren({"--export", "--jahr", "1997", "--csv"}).code, endefehler);
    // Only a plain month file name or a year with a month from 01 to 12 is accepted. The path
    // leading out of the folder is refused although its last part would be a valid name.
    for (const char* falsch : {"1996-13", "1996-00", "96-03", "../M\xC3\xA4rz.96", "WIN.INI", "..", "M\xC3\xA4rz"})
        EXPECT_EQ(exportieren({"--export", falsch, "--csv"}).code, endegebrauch) << falsch;
    // A year needs all four digits, although the file endings carry only two.
    EXPECT_EQ(exportieren({"--export", "--jahr", "96", "--csv"}).code, endegebrauch);
}

TEST_F(Exportauftrag, AFolderThatCannotBeReadIsToldSo)
{
    // The same year export runs against different folders, so the differing messages come from the
    // folder alone.
    auto exportieren = [&](const fs::path& ordner) {
        return exportauftrag(befehl({"--export", "--jahr", "1996", "--csv"}), testpfade(ordner), montag);
    };
    // A folder that does not exist is treated like an empty one, whereas a plain file in its place
    // is reported with the system's reason.
    const Tauftragsergebnis fehlt = exportieren(verzeichnis / "fehlt");
    EXPECT_NE(fehlt.fehler.find("keine Monatsdatei"), std::string::npos) << "a folder not there holds none";
    { std::ofstream(verzeichnis / "datei") << "x"; }
    const Tauftragsergebnis datei = exportieren(verzeichnis / "datei");
    EXPECT_EQ(datei.code, endefehler);
    EXPECT_NE(datei.fehler.find("Ist kein Verzeichnis"), std::string::npos) << datei.fehler;
    // Root is not held back by permission bits, so the rest could not fail as expected; the cases
    // above have already run by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a folder without read permission";
    fs::create_directory(verzeichnis / "gesperrt");
    // The locked folder does hold a matching month. Reporting that there is none would therefore
    // be wrong, and the refusal has to be told instead.
    fs::copy_file(fs::path(KOSTO_FIXTURES) / "calllog/preis_bemerkung.96", verzeichnis / "gesperrt" / "M\xC3\xA4rz.96");
    // Without the read bit the names cannot be listed, although the execute bit still lets a known
    // name be opened. The export of a year has to list the folder and so meets the refusal.
    fs::permissions(verzeichnis / "gesperrt", fs::perms::owner_write | fs::perms::owner_exec);
    const Tauftragsergebnis gesperrt = exportieren(verzeichnis / "gesperrt");
    // Read permission returns before the checks, so the folder can be listed and deleted again
    // whatever they find.
    fs::permissions(verzeichnis / "gesperrt", fs::perms::owner_all);
    EXPECT_EQ(gesperrt.code, endefehler);
    EXPECT_NE(gesperrt.fehler.find("Keine Berechtigung"), std::string::npos) << gesperrt.fehler;
}

}  // namespace

namespace {

using Fernauftrag = Verzeichnistest;

// Without a running meter only a start opens one; the others end with status 1.
TEST_F(Fernauftrag, OnlyAStartOpensAMeter)
{
    // A runtime directory has to belong to its user alone, with mode 0700; replace drops whatever
    // group and other bits the folder was created with.
    fs::permissions(verzeichnis, fs::perms::owner_all, fs::perm_options::replace);
    // Pointing the runtime directory at an empty test folder keeps a meter that is running in the
    // user's own session from being found.
    Tumgebung laufzeit("XDG_RUNTIME_DIR", verzeichnis.c_str());
    // An empty text stands for no entry given. Dialling is the case to note: it carries an entry
    // just like the second start, yet must not open a meter.
    const struct { Tauftrag auftrag; const char* eintrag; bool oeffnet; } faelle[] = {
        {Tauftrag::start, "", true},
        {Tauftrag::start, "Oma", true},
        {Tauftrag::waehlen, "Oma", false},
        {Tauftrag::status, "", false},
        {Tauftrag::stopp, "", false},
    };
    for (const auto& f : faelle) {
        Tbefehl b;
        b.auftrag = f.auftrag;
        // The field is left untouched for an empty text, because an entry that is present but
        // empty would be a different job.
        if (*f.eintrag)
            b.eintrag = f.eintrag;
        int versucht = 0;
        // The function passed in stands for opening the meter. It only counts its calls and
        // reports failure, so no program starts, and even the start jobs end with endefehler.
        const Tauftragsergebnis e = fernauftrag(b, [&versucht] { ++versucht; return Tergebnis::fehler("kein Start"); }, 0);
        // A start tries exactly once and does not repeat after the failure; the other jobs must
        // not try at all.
        EXPECT_EQ(versucht, f.oeffnet ? 1 : 0) << static_cast<int>(f.auftrag);
        EXPECT_EQ(e.code, endefehler);
        if (!f.oeffnet) {
            // That no meter is running is the answer to these jobs, so it goes to the output and
            // not to the error text, although the code still tells a script that nothing was done.
            EXPECT_EQ(e.ausgabe, "Kein Kostometer l\xC3\xA4uft.\n");
        }
    }
}

}  // namespace
