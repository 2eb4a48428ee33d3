// The remote control's answers and the dial-out's decisions below the windows.
#include "anwendung/anwendung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anwendungsfixture.h"
#include "remote/fernbefehl.h"
#include "settings/einstellungen.h"

namespace {

constexpr Tzelle cityfreizeit{5, 3};

using Fernregeln = Anwendung;

Tfernstatus status(const std::string& antwort)
{
    const Twert<Tfernstatus> s = fernantwortlesen(antwort.substr(0, antwort.size() - 1));
    EXPECT_TRUE(s) << antwort;
    return s ? *s : Tfernstatus{};
}

// A remote start is a watch call that the remote carrier holds, without the watch and
// without a line; a second start changes nothing, the stop logs it once.
TEST_F(Fernregeln, StartStatusStopLeaveOneWatchCallInTheLog)
{
    bauen();
    app->protokollsetzen(true);
    gesagt();
    EXPECT_EQ(app->fernbefehl("START"), "OK LAEUFT MODEM 0:00 0.00\n");
    EXPECT_TRUE(app->stand().laeuft);
    EXPECT_TRUE(app->gespraech().modemgespraech()) << "a remote start is a watch call";
    EXPECT_TRUE(app->stand().lamperot);
    EXPECT_EQ(gesagt().toene("vfunk.wav"), 1);

    app->zellewaehlen(cityfreizeit);
    for (int i = 0; i < 13; ++i)
        ticken(500);
    EXPECT_TRUE(app->stand().laeuft) << "no line has a carrier: the remote one holds the call";
    const std::string laufend = "OK LAEUFT MODEM 1:05 " + app->stand().kostentext + "\n";
    EXPECT_EQ(app->fernbefehl("STATUS"), laufend);
    EXPECT_EQ(app->fernbefehl("START"), laufend) << "neither begun anew nor logged";
    EXPECT_FALSE(dateiinhalt(maerz()));

    const std::string kosten = app->stand().kostentext;
    const Tfernstatus gestoppt = status(app->fernbefehl("STOP"));
    EXPECT_FALSE(gestoppt.laeuft);
    EXPECT_EQ(gestoppt.dauer, "1:05");
    EXPECT_EQ(gestoppt.kosten, kosten);
    EXPECT_FALSE(app->stand().laeuft);
    EXPECT_FALSE(app->stand().lamperot) << "ended as at the loss of the carrier";
    EXPECT_EQ(gesagt().texte(Tmeldung::Art::gespraechsende),
              std::vector<std::string>{"Gespr\xC3\xA4" "ch beendet: 1:05, Kosten " + kosten + " DM"});
    const auto inhalt = dateiinhalt(maerz());
    ASSERT_TRUE(inhalt);
    EXPECT_EQ(std::count(inhalt->begin(), inhalt->end(), '\n'), 2) << *inhalt;
    EXPECT_NE(inhalt->find("MODEM"), std::string::npos) << *inhalt;
    EXPECT_EQ(app->fernbefehl("STOP"), "OK FREI NUTZER 1:05 " + kosten + "\n") << "nothing to stop";
    EXPECT_EQ(dateiinhalt(maerz()), inhalt);
}

// Every answer to a request, in the order the table asks them.
TEST_F(Fernregeln, EachRequestIsAnsweredAndTheCallGoesOnAsItWas)
{
    bauen({eintrag("0301234", "Oma")});
    const struct {
        const char* anfrage;
        std::string antwort;
        bool laeuft;
    } faelle[] = {
        {"START Opa", "FEHLER Kein Eintrag \xE2\x80\x9EOpa\xE2\x80\x9C im Telefonbuch\n", false},
        {"START", "OK LAEUFT MODEM 0:00 0.00\n", true},
        {"KAFFEE", "FEHLER unbekannte Anfrage\n", true},
        {"STOP bitte", "FEHLER Anfrage ohne Argument erwartet\n", true},
        {"START \xFF", "FEHLER Eintrag ist kein Text des Telefonbuchs\n", true},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(app->fernbefehl(f.anfrage), f.antwort) << f.anfrage;
        EXPECT_EQ(app->stand().laeuft, f.laeuft) << f.anfrage;
    }
    sekunden(3);
    EXPECT_EQ(app->stand().dauertext, "0:03") << "the meter runs on";
    EXPECT_EQ(app->fernbefehl("STATUS").rfind("OK LAEUFT MODEM 0:03", 0), 0u);

    // A start with an entry chooses it and charges by its tariff.
    app->fernbefehl("STOP");
    ASSERT_EQ(app->fernbefehl("START Oma").rfind("OK LAEUFT MODEM 0:00", 0), 0u);
    EXPECT_EQ(app->stand().eintrag, position("Oma"));
    sekunden(65);
    EXPECT_EQ(app->stand().kostentext, "0.36") << "R50 on a working morning: 3 units of 26 s";
    EXPECT_EQ(app->fernbefehl("STATUS"), "OK LAEUFT MODEM 1:05 0.36\n");
}

// The user's own call is the user's: a remote start leaves it alone, a remote stop ends it.
TEST_F(Fernregeln, TheUsersOwnCallIsLeftToTheUserButARemoteStopEndsIt)
{
    bauen();
    app->start();
    sekunden(10);
    EXPECT_EQ(app->fernbefehl("START"), "OK LAEUFT NUTZER 0:10 0.12\n");
    sekunden(5);
    EXPECT_EQ(app->stand().dauertext, "0:15") << "not begun anew";
    EXPECT_FALSE(app->stand().lamperot);
    EXPECT_EQ(app->fernbefehl("STOP"), "OK FREI NUTZER 0:15 0.12\n");
    EXPECT_FALSE(app->stand().laeuft);

    // The tray message switched off is stored at the end.
    app->traymeldungsetzen(false);
    EXPECT_TRUE(app->beenden().empty());
    EXPECT_FALSE(einstellungenlesen(verzeichnis / "WIN.INI").traymeldung);
}

// WAEHLEN and Anwählen: the entry by its remark or number, or why not (a missing port is
// the dial-out's own answer, tested with it); a second press
// and Stop hang up and start nothing; Start hangs up and starts the call by the entry.
TEST_F(Fernregeln, TheDialOutDialsTheEntryOrSaysWhyNot)
{
    bauen({eintrag("030 1234", "Oma"), eintrag("089 1", "OMA"), eintrag("030 5678", "Opa")});
    Twaehlattrappe modem;
    app->waehlersetzen(&modem);
    const struct {
        const char* anfrage;
        std::string antwort;  // its start
    } ohnemodem[] = {
        {"WAEHLEN oma", "FEHLER \xE2\x80\x9Eoma\xE2\x80\x9C passt auf mehrere Eintr\xC3\xA4ge: Oma (030 1234), OMA (089 1)\n"},
        {"WAEHLEN Niemand", "FEHLER Kein Eintrag \xE2\x80\x9ENiemand\xE2\x80\x9C im Telefonbuch\n"},
    };
    for (const auto& f : ohnemodem)
        EXPECT_EQ(app->fernbefehl(f.anfrage).substr(0, f.antwort.size()), f.antwort) << f.anfrage;
    EXPECT_FALSE(modem.an) << "nothing dialled";

    Tmodemwerte werte;
    werte.geraet = "/dev/ttyUSB0";
    app->modemwertesetzen(werte);
    EXPECT_EQ(app->fernbefehl("WAEHLEN 0305678"), "OK WAEHLT Opa \xC2\xB7 " + modem.zustand + "\n");
    EXPECT_EQ(app->stand().eintrag, position("Opa"));
    EXPECT_EQ(modem.geraet, "/dev/ttyUSB0");
    EXPECT_EQ(modem.nummer, "030 5678");
    EXPECT_EQ(app->fernbefehl("START").substr(0, 10), "OK LAEUFT ");
    EXPECT_FALSE(modem.an) << "the remote Start hangs up first";
    app->fernbefehl("STOP");

    // A second press of Anwählen, or Stop, hangs up and starts nothing.
    for (const bool stoppen : {false, true}) {
        SCOPED_TRACE(stoppen);
        gesagt();
        ASSERT_TRUE(app->anwaehlenumschalten());
        ASSERT_TRUE(modem.an);
        if (stoppen)
            app->stopp();
        else
            ASSERT_TRUE(app->anwaehlenumschalten());
        EXPECT_FALSE(modem.an);
        EXPECT_FALSE(app->stand().laeuft);
        EXPECT_EQ(gesagt().toene("vfunk.wav"), 0);
    }
    // Start hangs up and starts the call, charged by the entry.
    app->eintragwaehlen(position("Oma"));
    ASSERT_TRUE(app->anwaehlen());
    app->start();
    EXPECT_FALSE(modem.an);
    EXPECT_TRUE(app->stand().laeuft);
    ASSERT_TRUE(app->gespraech().tarif());
    EXPECT_EQ(*app->gespraech().tarif(), Ttarif{app->telefonbuch().eintrag(position("Oma")).tarif()});
    // No dial-out while a call runs.
    EXPECT_FALSE(app->waehlbar());
    EXPECT_FALSE(app->anwaehlen());
    app->stopp();
    EXPECT_TRUE(app->waehlbar());
}

}  // namespace
