// The rules of a call below the windows: Start and Stop, the elapsed time, the restart,
// the choice of a cell or an entry, the log and the limit at the stop, and the end.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "anwendungsfixture.h"
#include "seriellattrappe.h"
#include "settings/einstellungen.h"
#include "tariff/tariftabellen.h"

namespace {

namespace fs = std::filesystem;

constexpr Tzelle cityvormittag{5, 4}, cityfreizeit{5, 3}, ohneband{1, 3};
const std::string monatskopf = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";
const std::string titel = "Kostometer  V2.1";

using Regeln = Anwendung;

// The field shows the elapsed time by the monotonic clock: whole days drop, and a wall
// clock set back changes neither the time nor the cost. Start chirps.
TEST_F(Regeln, TheElapsedTimeOfARunningCall)
{
    const struct {
        const char* name;
        std::vector<int64_t> schritte;  // seconds ticked; a negative one sets the wall clock back
        const char* dauer;
        const char* kosten;  // City, Vormittag: 0.12 a unit of 90 s
    } faelle[] = {
        {"seconds", {9}, "0:09", "0.12"},
        {"a minute", {9, 56}, "1:05", "0.12"},
        {"beyond an hour", {9, 56, 74 * 60}, "75:05", "6.12"},
        {"clock set back", {65, -3600, 5}, "1:10", "0.12"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        bauen();
        app->zellewaehlen(cityvormittag);
        app->start();
        EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);
        EXPECT_TRUE(app->stand().laeuft);
        for (const int64_t s : f.schritte) {
            if (s < 0)
                uhr.vorstellensekunden(s);
            else
                sekunden(s);
        }
        EXPECT_EQ(app->stand().dauertext, f.dauer);
        EXPECT_EQ(app->stand().kostentext, f.kosten);
    }
    // A call past a day counts again from zero, as a clock does.
    bauen();
    app->start();
    ticken((24 * 3600 + 5) * 100);
    EXPECT_EQ(app->stand().dauertext, "0:05");
}

// While a call runs its time and cost stand in the title, the field is the clock's, and
// Stop can be pressed; Stop ends it, keeps what it showed, and tells the tray whether it
// was logged. Only a logged stop chirps and writes the month file.
TEST_F(Regeln, StopEndsTheCallAndKeepsWhatItShowed)
{
    bauen();
    EXPECT_TRUE(app->stand().protokoll) << "the first start logs";
    const struct {
        bool protokoll;
        int dauer;  // seconds of the call
        const char* feld;
        const char* kosten;
        const char* traymeldung;
    } faelle[] = {
        {false, 100, "1:40", "0.24", "Gespr\xC3\xA4" "ch beendet: 1:40, Kosten 0.24 DM, nicht protokolliert"},
        {true, 20, "0:20", "0.12", "Gespr\xC3\xA4" "ch beendet: 0:20, Kosten 0.12 DM"},
        {true, 35, "0:35", "0.12", "Gespr\xC3\xA4" "ch beendet: 0:35, Kosten 0.12 DM"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.dauer);
        fs::remove(maerz());
        bauen();
        app->protokollsetzen(f.protokoll);
        app->zellewaehlen(cityvormittag);
        EXPECT_EQ(app->stand().titel, titel);
        EXPECT_FALSE(app->stand().stoppbar);
        app->start();
        EXPECT_TRUE(app->stand().stoppbar);
        EXPECT_TRUE(app->stand().dauerschreibgeschuetzt) << "the clock writes the field";
        sekunden(f.dauer);
        EXPECT_EQ(app->stand().titel, std::string(f.feld) + " \xC2\xB7 " + f.kosten + " DM \xE2\x80\x93 " + titel);
        gesagt();
        app->stopp();
        const Gesagt g = gesagt();
        EXPECT_FALSE(app->stand().laeuft);
        EXPECT_FALSE(app->stand().stoppbar);
        EXPECT_FALSE(app->stand().dauerschreibgeschuetzt);
        EXPECT_EQ(app->stand().titel, titel);
        EXPECT_EQ(g.toene("vfunk.wav"), f.protokoll ? 1 : 0);
        EXPECT_EQ(g.texte(Tmeldung::Art::gespraechsende), std::vector<std::string>{f.traymeldung});
        EXPECT_EQ(fs::exists(maerz()), f.protokoll);
        sekunden(50);
        EXPECT_EQ(app->stand().dauertext, f.feld) << "kept after the stop";
        EXPECT_EQ(app->stand().kostentext, f.kosten);
    }
    fs::remove(maerz());
    // A Stop without a call does nothing, logged or not.
    bauen();
    app->protokollsetzen(true);
    gesagt();
    app->stopp();
    EXPECT_TRUE(gesagt().alle.empty());
    EXPECT_FALSE(fs::exists(maerz()));
    // Switched off, the tray hears nothing of the end.
    app->traymeldungsetzen(false);
    app->start();
    sekunden(7);
    app->stopp();
    EXPECT_TRUE(gesagt().texte(Tmeldung::Art::gespraechsende).empty());
    EXPECT_FALSE(app->einstellungen().traymeldung);
}

// A Start while a call runs begins it anew: what ran is not logged, and the title and the
// tray say so for five seconds; a Start from idle says nothing of the kind.
TEST_F(Regeln, ASecondStartBeginsTheCallAnewAndSaysSoForAMoment)
{
    bauen();
    app->zellewaehlen(cityvormittag);
    app->protokollsetzen(true);
    app->start();
    sekunden(30);
    EXPECT_EQ(app->stand().dauertext, "0:30");
    EXPECT_EQ(app->stand().titel.find("neu gestartet"), std::string::npos);
    gesagt();
    app->start();
    ticken(0);
    EXPECT_EQ(app->stand().dauertext, "0:00");
    EXPECT_FALSE(fs::exists(maerz())) << "no log line for the first part";
    EXPECT_EQ(app->stand().titel, "0:00 \xC2\xB7 0.00 DM \xE2\x80\x93 neu gestartet \xE2\x80\x93 " + titel);
    EXPECT_EQ(gesagt().texte(Tmeldung::Art::neustart),
              std::vector<std::string>{"Gespr\xC3\xA4" "ch neu gestartet: die 0:30 davor (Kosten 0.12 DM) sind nicht "
                                       "protokolliert"});
    sekunden(4);
    EXPECT_NE(app->stand().titel.find("neu gestartet"), std::string::npos) << "for a moment";
    sekunden(1);
    EXPECT_EQ(app->stand().titel, "0:05 \xC2\xB7 0.12 DM \xE2\x80\x93 " + titel);
    app->stopp();
    const Gesagt ende = gesagt();
    ASSERT_EQ(ende.texte(Tmeldung::Art::gespraechsende).size(), 1u);
    EXPECT_EQ(ende.texte(Tmeldung::Art::gespraechsende)[0].rfind("Gespr\xC3\xA4" "ch beendet: 0:05", 0), 0u);
    app->start();
    ticken(0);
    EXPECT_EQ(app->stand().titel.find("neu gestartet"), std::string::npos);
    EXPECT_TRUE(gesagt().texte(Tmeldung::Art::neustart).empty());
}

// The chosen cell prices the typed duration: its cost, the gauge of the unit it is in, and
// the unit sound at every change of the cost text; a cell without a band has no cost.
TEST_F(Regeln, TheChosenCellPricesTheDurationAndTheUnitSoundFollowsTheCost)
{
    bauen();
    EXPECT_EQ(app->stand().zelle, cityvormittag) << "the City cell of the band in force at the first start";
    app->dauertippen("5:30");
    const struct {
        Tzelle zelle;
        const char* kosten;
        int32_t zeiger;
    } faelle[] = {
        {cityvormittag, "0.48", 667},
        {cityfreizeit, "0.36", 200},  // 330 s into units of 150 s: 0.2 of the third
        {ohneband, "", 0},
    };
    for (const auto& f : faelle) {
        app->zellewaehlen(f.zelle);
        EXPECT_EQ(app->stand().kostentext, f.kosten) << f.zelle.spalte << "," << f.zelle.zeile;
        EXPECT_EQ(app->stand().zeiger, f.zeiger) << f.zelle.spalte << "," << f.zelle.zeile;
    }

    app->zellewaehlen(cityfreizeit);
    gesagt();
    const struct {
        const char* dauer;
        int toene;  // remind.wav
    } schritte[] = {
        {"2:00", 1},
        {"2:10", 0},  // still one unit of 150 s
        {"2:40", 1},
    };
    for (const auto& s : schritte) {
        app->dauertippen(s.dauer);
        EXPECT_EQ(gesagt().toene("remind.wav"), s.toene) << s.dauer;
    }
    app->zellewaehlen(ohneband);
    EXPECT_EQ(gesagt().toene("remind.wav"), 1) << "the cost becomes empty";

    // Muted, a new unit of a running call is silent.
    app->tonsetzen(false);
    app->zellewaehlen(cityvormittag);
    app->start();
    gesagt();
    sekunden(100);  // a new unit of 90 s begins
    EXPECT_EQ(gesagt().toene("remind.wav"), 0);
}

// Every logged stop appends the call as the field showed it: by the entry with its remark,
// a watch call by an entry without one with the MODEM mark, a call without a known cost
// as "unb.".
TEST_F(Regeln, EveryLoggedStopAppendsTheCallAsItWasCharged)
{
    Tstellseriell seriell;
    seriell.ports[1] = false;
    bauen({eintrag("0301234", "Oma"), eintrag("0815", "")}, &seriell);
    Tmodemwerte m = app->einstellungen().modem;
    m.modeman = 2;
    app->modemwertesetzen(m);
    app->ueberwachungsetzen(true);
    app->protokollsetzen(true);

    app->eintragwaehlen(position("Oma"));
    app->start();
    sekunden(65);
    EXPECT_EQ(app->stand().kostentext, "0.36");
    gesagt();
    app->stopp();
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);

    app->eintragwaehlen(position("0815"));
    seriell.ports[1] = true;
    ticken(0);
    ASSERT_TRUE(app->gespraech().modemgespraech());
    sekunden(10);
    EXPECT_EQ(app->stand().kostentext, "0.12");
    seriell.ports[1] = false;
    gesagt();
    sekunden(1);
    EXPECT_FALSE(app->stand().laeuft) << "the carrier's loss stops it";
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);

    app->eintragwaehlen(0);
    app->zellewaehlen(ohneband);
    app->start();
    sekunden(20);
    EXPECT_EQ(app->stand().kostentext, "");
    app->stopp();

    EXPECT_EQ(dateiinhalt(maerz()), monatskopf +
                                   "04.M\xE4r.1996  10:00:00  10:01:05  00:01:05  0.36  0.36  Oma (0301234)\r\n"
                                   "04.M\xE4r.1996  10:01:05  10:01:16  00:00:11  0.12  0.48   MODEM  0815\r\n"
                                   "04.M\xE4r.1996  10:01:16  10:01:36  00:00:20  unb.  0.48\r\n");

    // Without the tick nothing is written, and only a start chirps.
    app->protokollsetzen(false);
    const std::string vorher = *dateiinhalt(maerz());
    app->start();
    sekunden(5);
    gesagt();
    app->stopp();
    seriell.ports[1] = true;
    sekunden(1);
    ASSERT_TRUE(app->stand().laeuft);
    seriell.ports[1] = false;
    sekunden(5);
    EXPECT_FALSE(app->stand().laeuft);
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1) << "only the watch's start";
    EXPECT_EQ(dateiinhalt(maerz()), vorher);
}

// A month file that cannot be appended to stays as it is: the stop completes, and the
// message names the file, the reason and the entry that was not written.
TEST_F(Regeln, AMonthFileThatCannotBeAppendedToIsKeptAndTheEntryShown)
{
    bauen();
    fs::create_directory(maerz());
    std::ofstream(maerz() / "darin") << "bleibt";
    app->protokollsetzen(true);
    app->start();
    sekunden(5);
    gesagt();
    app->stopp();
    EXPECT_FALSE(app->stand().laeuft) << "the stop completes";
    const Gesagt g = gesagt();
    EXPECT_EQ(g.toene("vfunk.wav"), 1);
    const std::vector<std::string> fehler = g.texte(Tmeldung::Art::schreibfehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].rfind("Kann nicht nach " + maerz().string() + " schreiben: ", 0), 0u) << fehler[0];
    EXPECT_NE(fehler[0].find("\nNicht eingetragen: 04.M\xC3\xA4r.1996  10:00:00"), std::string::npos) << fehler[0];
    EXPECT_TRUE(fs::is_directory(maerz()));
    EXPECT_EQ(dateiinhalt(maerz() / "darin"), "bleibt");
    sekunden(5);
    EXPECT_EQ(app->stand().dauertext, "0:05") << "the call stays stopped";
}

// The limit of the month is typed like every amount; the call that takes the logged total
// past it is told, once.
TEST_F(Regeln, TheLimitIsReadAsTypedAndToldAtTheStopThatPassesIt)
{
    bauen();
    // The limit travels as its amount (the window reads what is typed); one below 0 is none.
    const struct {
        Tbetrag grenze;
        Tbetrag gespeichert;
    } eingaben[] = {{Tbetrag::pfennig(30), Tbetrag::pfennig(30)}, {Tbetrag::pfennig(1250), Tbetrag::pfennig(1250)},
                    {Tbetrag::pfennig(-5), Tbetrag{}}};
    for (const auto& e : eingaben) {
        app->grenzesetzen(e.grenze);
        EXPECT_EQ(app->einstellungen().monatsgrenze, e.gespeichert) << e.grenze;
    }

    app->grenzesetzen(Tbetrag::pfennig(20));
    app->protokollsetzen(true);
    app->zellewaehlen(cityvormittag);  // 0.12 a unit of 90 s
    const std::vector<std::string> erwartet[] = {
        {},
        {"Die Kosten dieses Monats (0.24 DM) haben die Grenze von 0.20 DM \xC3\xBC" "berschritten."},
        {},  // above it already
    };
    for (const auto& e : erwartet) {
        app->start();
        sekunden(30);
        app->stopp();
        EXPECT_EQ(gesagt().texte(Tmeldung::Art::grenze), e);
    }
}

// The end: the duration shown is stored, then the running call is stopped and logged as
// it ran. A file that cannot be written is named with its reason, the other is written
// all the same, and the call runs on until the end is asked for again.
TEST_F(Regeln, TheEndStoresTheShownDurationAndWritesWhatItCan)
{
    bauen();
    app->zellewaehlen(ohneband);
    app->protokollsetzen(true);
    app->start();
    sekunden(65);
    ASSERT_EQ(app->stand().dauertext, "1:05");
    uhr.vorstellensekunden(30);  // no tick since: the shown duration stays
    gesagt();
    EXPECT_TRUE(app->beenden().empty());
    EXPECT_FALSE(app->stand().laeuft);
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);
    EXPECT_EQ(einstellungenlesen(verzeichnis / "WIN.INI").letztezeit, "1:05");
    EXPECT_EQ(dateiinhalt(maerz()), monatskopf + "04.M\xE4r.1996  10:00:00  10:01:35  00:01:35  unb.  0.00\r\n");

    const struct {
        const char* name;
        bool buchweg;  // a folder in the phone book's place, else in that of WIN.INI's folder
    } faelle[] = {{"phone book", true}, {"settings", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const fs::path ordner = verzeichnis / f.name;
        fs::create_directories(ordner);
        Tanwendungsdienste d;
        d.uhr = &uhr;
        d.dateien = {ordner, ordner / "kostometer.CST", ordner / "windows" / "WIN.INI"};
        if (f.buchweg) {
            fs::create_directory(ordner / "windows");
            fs::create_directory(d.dateien.telefonbuchdatei);
        } else {
            std::ofstream(ordner / "windows") << "kein Verzeichnis";
        }
        Tanwendung a(d);
        a.starten();
        a.protokollsetzen(true);
        a.start();
        uhr.vorstellensekunden(5);
        a.ticken();
        const std::vector<std::string> fehler = a.sichern();
        const fs::path kaputt = f.buchweg ? d.dateien.telefonbuchdatei : d.dateien.profildatei;
        ASSERT_EQ(fehler.size(), 1u);
        EXPECT_EQ(fehler[0].rfind("Kann nicht nach " + kaputt.string() + " schreiben: ", 0), 0u) << fehler[0];
        if (f.buchweg) {
            EXPECT_TRUE(einstellungenlesen(d.dateien.profildatei).protokoll) << "the settings are written";
            EXPECT_TRUE(fs::is_directory(d.dateien.telefonbuchdatei)) << "what stands in the book's place stays";
        } else
            EXPECT_TRUE(fs::is_regular_file(d.dateien.telefonbuchdatei)) << "the phone book is written";
        EXPECT_TRUE(a.stand().laeuft) << "saving stops nothing";
        EXPECT_FALSE(fs::exists(ordner / "M\xC3\xA4rz.96"));
        EXPECT_TRUE(a.beenden(true).empty()) << "saved just before, and the log can be written";
        EXPECT_FALSE(a.stand().laeuft);
        EXPECT_TRUE(fs::exists(ordner / "M\xC3\xA4rz.96")) << "the call is stopped and logged";
    }
}

}  // namespace
