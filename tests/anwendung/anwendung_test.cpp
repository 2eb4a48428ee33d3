// The application core without a window: each rule has one home, so what the display,
// the tray, the remote status and the log say of a call agrees.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>

#include "eintraege.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "calllog/auswertung.h"
#include "phonebook/telefonbuch.h"
#include "remote/fernbefehl.h"
#include "seriellattrappe.h"
#include "stelluhr.h"
#include "tariff/tariftabellen.h"
#include "tariff/telekomtarif.h"
#include "testhilfen.h"
#include "anwendungsfixture.h"

TEST_F(Anwendung, ExactlyOneOfACellAndAnEntryIsCharged)
{
    bauen({eintrag("0301234", "Oma")});
    const Tzelle freizeitr50 = zellevon({Ttarifzeit::freizeit, Ttarifzone::r50});
    app->zellewaehlen(freizeitr50);
    EXPECT_TRUE(app->stand().zelleaktiv);

    app->eintragwaehlen(position("Oma"));
    EXPECT_EQ(app->stand().eintrag, position("Oma"));
    EXPECT_FALSE(app->stand().zelleaktiv) << "while the entry counts the cell is not shown as the charge";
    EXPECT_EQ(app->stand().zelle, freizeitr50) << "the cell is kept, only inactive";
    ASSERT_TRUE(app->gespraech().tarif());
    EXPECT_TRUE(std::holds_alternative<Tnummertarif>(*app->gespraech().tarif()));

    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::city}));
    EXPECT_EQ(app->stand().eintrag, 0) << "a cell chosen drops the entry";
    EXPECT_TRUE(app->stand().zelleaktiv);
    EXPECT_EQ(app->gespraech().tarif(), Ttarif{Tzonentarif{Ttarifzone::city}}) << "a call goes by the cell's zone";
    app->dauertippen("1:30");
    EXPECT_EQ(app->stand().kostentext, "0.12") << "City Vormittag: one unit of 90 s";
}

TEST_F(Anwendung, TheLengthOfACallIsRoundedOnceForTheFieldTheTrayAndTheStatus)
{
    bauen();
    app->protokollsetzen(true);
    uhr.vorstellen(60);  // 10:00:00.60
    app->start();
    for (int i = 0; i < 79; ++i)
        ticken(100);
    EXPECT_EQ(app->stand().dauertext, "1:19");
    uhr.vorstellen(150);  // stopped 80.50 s after the start, between two ticks
    app->meldungenabholen();
    app->stopp();

    EXPECT_EQ(app->stand().dauertext, "1:21") << "the field shows the whole call";
    const auto tray = meldungen(Tmeldung::Art::gespraechsende);
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_EQ(tray[0].text.substr(0, tray[0].text.find(',')), "Gespr\xC3\xA4" "ch beendet: 1:21");
    const auto status = fernantwortlesen(app->fernbefehl("STATUS").substr(0, app->fernbefehl("STATUS").size() - 1));
    ASSERT_TRUE(status) << status.grund();
    EXPECT_EQ(status->dauer, "1:21");
    // The log: Beginn cut to the second, Dauer the same length, Ende the one plus the other.
    std::ifstream monat(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary);
    const std::string inhalt((std::istreambuf_iterator<char>(monat)), std::istreambuf_iterator<char>());
    EXPECT_NE(inhalt.find("10:00:00  10:01:21  00:01:21"), std::string::npos) << inhalt;
}

TEST_F(Anwendung, TheStatusReportsTheLastCallThatRanNeverATypedPreview)
{
    bauen({eintrag("0301234", "Oma")});
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK FREI NUTZER -\n") << "no call has run yet";
    app->dauertippen("5:30");
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK FREI NUTZER -\n");

    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::city}));
    app->start();
    for (int i = 0; i < 80; ++i)
        ticken(100);
    app->stopp();
    app->eintragwaehlen(position("Oma"));
    app->dauertippen("5:30");  // a preview of another call under the entry
    ASSERT_NE(app->stand().kostentext, "0.12");
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK FREI NUTZER 1:20 0.12\n");
}

TEST_F(Anwendung, TheRemoteStartAnswersWhatTheWindowShows)
{
    bauen({eintrag("0301234", "Oma")});
    app->eintragwaehlen(position("Oma"));
    app->dauertippen("0:00");
    const std::string antwort = app->fernbefehl("START");
    EXPECT_EQ(antwort, "OK LAEUFT MODEM " + app->stand().dauertext + " " + app->stand().kostentext + "\n");
    EXPECT_TRUE(app->gespraech().laeuft());
    ticken(100);
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK LAEUFT MODEM " + app->stand().dauertext + " " + app->stand().kostentext + "\n");
}

TEST_F(Anwendung, ARemoteStartFindsItsEntryByRemarkOrNumberAndRefusesTwo)
{
    bauen({eintrag("030/123 45 67", "Oma"), eintrag("0221 5555", "Pizza"), eintrag("0221 6666", "pizza"),
           eintrag("089 777", "")});
    const struct { const char* text; const char* gewaehlt; } faelle[] = {
        {"oma", "Oma"},           // the remark without case
        {"030 1234567", "Oma"},  // the number without blanks and separators
        {"089-777", "089 777"},  // an entry shown by its number
    };
    for (const auto& f : faelle) {
        app->fernbefehl("STOP");
        app->eintragwaehlen(0);
        EXPECT_EQ(app->fernbefehl(std::string("START ") + f.text).substr(0, 10), "OK LAEUFT ") << f.text;
        EXPECT_EQ(app->stand().eintrag, position(f.gewaehlt)) << f.text;
    }
    app->fernbefehl("STOP");
    const std::string zwei = app->fernbefehl("START PIZZA");
    EXPECT_EQ(zwei.substr(0, 7), "FEHLER ");
    EXPECT_NE(zwei.find("Pizza (0221 5555)"), std::string::npos) << zwei;
    EXPECT_NE(zwei.find("pizza (0221 6666)"), std::string::npos) << zwei;
    EXPECT_FALSE(app->gespraech().laeuft());
    EXPECT_EQ(app->fernbefehl("START Opa").substr(0, 7), "FEHLER ");
}

TEST_F(Anwendung, TheEndSavesStopsAndLogsOnceAndTellsWhatFailed)
{
    bauen({eintrag("0301234", "Oma")});
    app->protokollsetzen(true);
    app->eintragwaehlen(position("Oma"));
    app->start();
    ticken(4200);
    EXPECT_TRUE(app->beenden().empty());
    EXPECT_FALSE(app->gespraech().laeuft());
    EXPECT_TRUE(app->beendet());
    EXPECT_TRUE(app->beenden().empty()) << "a second end does nothing";
    const Teinstellungen gelesen = einstellungenlesen(verzeichnis / "WIN.INI");
    EXPECT_EQ(gelesen.letztenummer, "Oma");
    EXPECT_EQ(gelesen.letztezeit, "0:42") << "the duration shown before the stop";

    // A settings file that cannot be replaced is named with its reason.
    Tanwendungsdienste d;
    d.uhr = &uhr;
    d.dateien = {verzeichnis, verzeichnis / "kostometer.CST", verzeichnis / "fehlt" / "WIN.INI"};
    Tanwendung zweite(d);
    zweite.starten();
    const std::vector<std::string> fehler = zweite.beenden();
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_NE(fehler[0].find("fehlt/WIN.INI"), std::string::npos) << fehler[0];
}

TEST_F(Anwendung, TheEndOfARunningCallWhoseMonthFileCannotBeWrittenSaysWhichCallWasNotLogged)
{
    bauen({eintrag("0301234", "Oma")});
    // A directory in the month file's place can be neither read nor appended to.
    std::filesystem::create_directory(verzeichnis / "M\xC3\xA4rz.96");
    app->protokollsetzen(true);
    app->eintragwaehlen(position("Oma"));
    app->start();
    ticken(4200);
    const std::vector<std::string> fehler = app->beenden();
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].rfind("Kann nicht nach " + (verzeichnis / "M\xC3\xA4rz.96").string() + " schreiben: ", 0), 0u)
        << fehler[0];
    EXPECT_NE(fehler[0].find("\nNicht eingetragen: 04.M\xC3\xA4r.1996  10:00:00  10:00:42  00:00:42"), std::string::npos)
        << fehler[0];
    EXPECT_NE(fehler[0].find("Oma (0301234)"), std::string::npos) << fehler[0];
    EXPECT_TRUE(meldungen(Tmeldung::Art::schreibfehler).empty()) << "told once, in the end's failures";
    EXPECT_FALSE(app->gespraech().laeuft());
}

TEST_F(Anwendung, AStartThatNamesAnEntryWhileACallRunsIsRefusedAndNamesTheCall)
{
    bauen({eintrag("0301234", "Oma"), eintrag("0221 5555", "Pizza")});
    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::city}));
    app->start();
    ticken(6500);
    const struct { const char* anfrage; const char* antwort; } faelle[] = {
        {"START Pizza", "FEHLER Es l\xC3\xA4uft schon ein Gespr\xC3\xA4" "ch (City) seit 1:05; "
                        "es l\xC3\xA4uft weiter wie bisher\n"},
        {"START Opa", "FEHLER Es l\xC3\xA4uft schon ein Gespr\xC3\xA4" "ch (City) seit 1:05; "
                      "es l\xC3\xA4uft weiter wie bisher\n"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(app->fernbefehl(f.anfrage), f.antwort);
        EXPECT_TRUE(app->gespraech().laeuft());
        EXPECT_EQ(app->stand().eintrag, 0) << "the call is charged as before";
    }
    EXPECT_EQ(app->fernbefehl("START"), "OK LAEUFT NUTZER 1:05 0.12\n") << "a start without an entry leaves it alone";

    // A call under an entry is named by it, the entry asked for the same or not.
    app->stopp();
    app->eintragwaehlen(position("Oma"));
    ASSERT_EQ(app->fernbefehl("START").substr(0, 10), "OK LAEUFT ");
    ticken(100);
    EXPECT_EQ(app->fernbefehl("START Oma"), "FEHLER Es l\xC3\xA4uft schon ein Gespr\xC3\xA4" "ch mit Oma (0301234) seit 0:01; "
                                            "es l\xC3\xA4uft weiter wie bisher\n");
    EXPECT_EQ(app->stand().dauertext, "0:01") << "not begun anew";
}

TEST_F(Anwendung, TheMonthLimitIsToldWhileTheCallRunsAtTheUnitThatPassesIt)
{
    bauen();
    {
        std::ofstream monat(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary);
        monat << "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
                 "01.M\xE4r.1996  09:00:00  09:00:10  00:00:10  0.10  0.10\r\n";
    }
    app->protokollsetzen(true);
    app->grenzesetzen(Tbetrag::pfennig(30));
    EXPECT_EQ(app->grenze(), Tbetrag::pfennig(30));
    EXPECT_EQ(app->einstellungen().monatsgrenze, Tbetrag::pfennig(30));
    app->zellewaehlen(zellevon({Ttarifzeit::vormittag, Ttarifzone::city}));  // 0.12 a unit of 90 s
    app->start();
    for (int s = 1; s <= 89; ++s)
        ticken(100);
    EXPECT_TRUE(meldungen(Tmeldung::Art::grenze).empty()) << "0.10 and the first unit: 0.22";
    ticken(100);
    ticken(100);  // 91 s: the second unit has begun, 0.34 in all
    const auto gemeldet = meldungen(Tmeldung::Art::grenze);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0].text, "Die Kosten dieses Monats (0.34 DM) haben die Grenze von 0.30 DM \xC3\xBC" "berschritten.");
    for (int s = 92; s <= 200; ++s)
        ticken(100);
    app->stopp();
    EXPECT_TRUE(meldungen(Tmeldung::Art::grenze).empty()) << "told once, not again at the stop";

    // Without the log the call adds nothing to the month, and nothing is told.
    app->protokollsetzen(false);
    app->grenzesetzen(Tbetrag::pfennig(50));
    app->start();
    for (int s = 1; s <= 200; ++s)
        ticken(100);
    app->stopp();
    EXPECT_TRUE(meldungen(Tmeldung::Art::grenze).empty());
}

namespace {

// The grid's cells by column and row: zone z in column z + 1, band b in row b.
constexpr Tzelle ortnormal{2, 1}, cityfreizeit{5, 3}, cityvormittag{5, 4}, r50freizeit{6, 3}, r50vormittag{6, 4};

// The entries of a month file after its heading.
std::vector<std::string> eintragszeilen(const std::filesystem::path& datei)
{
    std::ifstream monat(datei, std::ios::binary);
    std::vector<std::string> z;
    for (std::string zeile; std::getline(monat, zeile);)
        if (!zeile.empty() && zeile.rfind("Datum", 0) != 0)
            z.push_back(zeile.substr(0, zeile.size() - (zeile.back() == '\r')));
    return z;
}

}  // namespace

// A meter left open from 08:58 with the Freizeit cell chosen: a call at 09:01 is charged
// by Vormittag, its cell moves to that row, and its line names the zone.
TEST_F(Anwendung, ACallChargedByTheGridGoesByTheBandInForceAndItsLineNamesTheZone)
{
    uhr.setzen({1996, 3, 4, 8, 58, 0, 0});
    bauen();
    app->protokollsetzen(true);
    app->zellewaehlen(cityfreizeit);
    app->dauertippen("3:01");
    EXPECT_EQ(app->stand().kostentext, "0.24") << "a typed duration keeps its cell's amount";

    uhr.vorstellensekunden(180);  // 09:01
    app->start();
    EXPECT_EQ(app->stand().zelle, cityvormittag) << "at Start the cell moves to the band in force";
    for (int i = 0; i < 181; ++i)
        ticken(100);
    EXPECT_EQ(app->stand().kostentext, "0.36");
    app->stopp();
    EXPECT_EQ(app->stand().kostentext, "0.36");
    const auto zeilen = eintragszeilen(verzeichnis / "M\xC3\xA4rz.96");
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0], "04.M\xE4r.1996  09:01:00  09:04:01  00:03:01  0.36  0.36  City");
}

// A call from 08:59:30 under R50: its first unit of 45 s at Freizeit, the rest at
// Vormittag, 26 s a unit; the cell follows the band when its unit begins.
TEST_F(Anwendung, TheCellFollowsTheBandThatChargesTheCallAndTheLogGroupsByZone)
{
    uhr.setzen({1996, 3, 4, 8, 59, 30, 0});
    bauen();
    app->protokollsetzen(true);
    app->zellewaehlen(r50freizeit);
    app->start();
    EXPECT_EQ(app->stand().zelle, r50freizeit);
    for (int i = 0; i < 45; ++i)
        ticken(100);
    EXPECT_EQ(app->stand().zelle, r50freizeit) << "09:00:15, the Freizeit unit just filled";
    ticken(100);
    EXPECT_EQ(app->stand().zelle, r50vormittag) << "09:00:16, into the first Vormittag unit";
    for (int i = 0; i < 74; ++i)
        ticken(100);
    EXPECT_EQ(app->stand().kostentext, "0.48") << "one unit of Freizeit, three of Vormittag";
    app->stopp();

    // A City call and one before 1996 beside it: the analysis sums each zone apart.
    app->zellewaehlen(cityvormittag);
    app->start();
    ticken(9000);
    app->stopp();
    EXPECT_EQ(eintragszeilen(verzeichnis / "M\xC3\xA4rz.96").back().substr(43), "0.12  0.60  City");
    std::vector<std::filesystem::path> nichtgelesen;
    const Tjahresauswertung jahr =
        jahrauswerten(1996, monatelisten(verzeichnis, 1996), uhr.jetzt(), nichtgelesen);
    std::vector<std::pair<std::string, Tbetrag>> nummern;
    for (const Tnummersumme& n : jahr.nummern)
        nummern.emplace_back(n.eintrag, n.summe.kosten);
    EXPECT_EQ(nummern, (std::vector<std::pair<std::string, Tbetrag>>{{"R50", Tbetrag{4800}}, {"City", Tbetrag{1200}}}));
}

TEST_F(Anwendung, BeforeNineteenNinetySixTheLineNamesTheZoneOfTheTariffThen)
{
    uhr.setzen({1995, 6, 12, 10, 0, 0, 0});  // a Monday
    bauen();
    app->protokollsetzen(true);
    app->zellewaehlen(ortnormal);
    app->start();
    ticken(6000);
    app->stopp();
    const auto zeilen = eintragszeilen(verzeichnis / "Juni.95");
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0], "12.Jun.1995  10:00:00  10:01:00  00:01:00  0.23  0.23  Ort (bis 95)");
}

// Dialling and waiting to redial stand in the status line, the title, the tray's tooltip
// and the remote status; Start hangs up, and then the call is what they show.
TEST_F(Anwendung, TheDialOutShowsWhereverTheStateIsShown)
{
    bauen({eintrag("0301234", "Oma")});
    Twaehlattrappe modem;
    app->waehlersetzen(&modem);
    Tmodemwerte werte;
    werte.modeman = 2;
    app->modemwertesetzen(werte);
    app->eintragwaehlen(position("Oma"));
    EXPECT_EQ(app->stand().statuszeile, "");
    ASSERT_TRUE(app->anwaehlen());
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK WAEHLT Oma \xC2\xB7 W\xC3\xA4hlt 0301234\xE2\x80\xA6\n");

    modem.zustand = "Besetzt \xE2\x80\x93 neuer Versuch in 28 s";
    app->zustandaktualisieren();
    const std::string besetzt = "Oma \xC2\xB7 Besetzt \xE2\x80\x93 neuer Versuch in 28 s";
    EXPECT_EQ(app->stand().statuszeile, besetzt);
    EXPECT_EQ(app->stand().titel, besetzt + " \xE2\x80\x93 Kostometer  V2.1");
    EXPECT_EQ(app->stand().traytipp, besetzt + " \xE2\x80\x93 Kostometer");
    const std::string antwort = app->fernbefehl("STATUS");
    EXPECT_EQ(fernwahllesen(antwort.substr(0, antwort.size() - 1)), besetzt);
    EXPECT_FALSE(app->stand().laeuft);
    EXPECT_TRUE(app->stand().stoppbar) << "Stop hangs up";

    app->start();
    EXPECT_FALSE(modem.an) << "Start hangs up for the handset";
    EXPECT_TRUE(app->stand().laeuft);
    EXPECT_TRUE(app->stand().stoppbar);
    EXPECT_EQ(app->stand().statuszeile, "");
    EXPECT_EQ(app->fernbefehl("STATUS").substr(0, 17), "OK LAEUFT NUTZER ");
    app->stopp();
    EXPECT_FALSE(app->stand().laeuft);
    EXPECT_FALSE(app->stand().stoppbar);
}

// With a limit set the status line gives the month's total from its file, and once a
// call takes the total above the limit the title and the tray say so too.
TEST_F(Anwendung, TheLimitShowsTheMonthsTotalAndWhenItIsPassed)
{
    {
        std::ofstream maerz(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary);
        maerz << "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
                 "01.M\xE4r.1996  09:00:00  09:30:00  00:30:00  49.90  49.90\r\n";
    }
    bauen();
    app->zellewaehlen(cityvormittag);
    EXPECT_EQ(app->stand().statuszeile, "") << "no limit, nothing to tell";
    app->grenzesetzen(Tbetrag::pfennig(5000));
    EXPECT_EQ(app->stand().statuszeile, "Monatsgrenze 50.00 DM, bisher 49.90 DM");
    EXPECT_EQ(app->stand().titel, "Kostometer  V2.1");

    app->start();
    ticken(6000);
    app->stopp();
    EXPECT_EQ(app->stand().statuszeile, "Monatsgrenze 50.00 DM \xC3\xBC" "berschritten: bisher 50.02 DM");
    EXPECT_TRUE(app->stand().grenzeueberschritten);
    EXPECT_EQ(app->stand().titel, "Monatsgrenze \xC3\xBC" "berschritten \xE2\x80\x93 Kostometer  V2.1");
    EXPECT_EQ(app->stand().traytipp, "Monatsgrenze \xC3\xBC" "berschritten \xE2\x80\x93 Kostometer");

    // A new month begins at nothing.
    uhr.setzen({1996, 4, 1, 10, 0, 0, 0});
    app->ticken();
    EXPECT_EQ(app->stand().statuszeile, "Monatsgrenze 50.00 DM, bisher 0.00 DM");
    EXPECT_FALSE(app->stand().grenzeueberschritten);
}

// While the dial-out holds the port exclusively, the watch takes the line state from the
// dial-out's own descriptor; without it, the refused port is said once.
TEST_F(Anwendung, TheWatchAsksTheDialOutsDescriptorAndSaysARefusedPortOnce)
{
    const std::string usb = "/dev/serial/by-id/usb-Modem-if00";
    Tstellseriell seriell;
    Tstellquellen quellen;
    quellen.fehler[usb] = EBUSY;  // TIOCEXCL, or ModemManager's probe
    bauen({eintrag("0301234", "Oma")}, &seriell, &quellen);
    Tmodemwerte m;
    m.geraet = usb;
    app->modemwertesetzen(m);
    app->ueberwachungsetzen(true);
    Twaehlattrappe waehler;
    app->waehlersetzen(&waehler);

    app->eintragwaehlen(position("Oma"));
    ASSERT_TRUE(app->anwaehlen());
    ticken(60);
    EXPECT_TRUE(quellen.gefragt.empty()) << "the port the dial-out holds is not opened again";
    EXPECT_TRUE(meldungen(Tmeldung::Art::modem).empty());
    waehler.dcd = true;
    ticken(60);
    EXPECT_TRUE(app->gespraech().laeuft()) << "a carrier on the dial-out's port starts a call";
    EXPECT_EQ(waehler.auflegungen, 1) << "and the start hangs up";

    for (int i = 0; i < 3; ++i)
        ticken(60);
    EXPECT_EQ(quellen.gefragt.size(), 3u);
    const std::vector<Tmeldung> gesagt = meldungen(Tmeldung::Art::modem);
    ASSERT_EQ(gesagt.size(), 1u);
    EXPECT_EQ(gesagt[0].text, "Modem\xC3\xBC" "berwachung: Das Ger\xC3\xA4t " + usb +
                                  " ist von einem anderen Programm exklusiv ge\xC3\xB6" "ffnet (oft ModemManager)");
}

// kostometer --stop ends a dial-out that runs as the window's Stop does.
TEST_F(Anwendung, TheRemoteStopHangsUpADialOut)
{
    bauen({eintrag("0301234", "Oma")});
    Tmodemwerte m;
    m.geraet = "/dev/ttyUSB0";
    app->modemwertesetzen(m);
    Twaehlattrappe waehler;
    app->waehlersetzen(&waehler);
    for (const char* weg : {"remote", "window"}) {
        SCOPED_TRACE(weg);
        EXPECT_EQ(app->fernbefehl("WAEHLEN Oma").substr(0, 9), "OK WAEHLT");
        ASSERT_TRUE(waehler.an);
        if (std::string(weg) == "remote")
            EXPECT_EQ(app->fernbefehl("STOP").substr(0, 3), "OK ");
        else
            app->stopp();
        EXPECT_FALSE(waehler.an);
        EXPECT_FALSE(app->gespraech().laeuft());
    }
    EXPECT_EQ(waehler.auflegungen, 2);
}
