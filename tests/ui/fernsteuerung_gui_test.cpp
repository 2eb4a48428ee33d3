#include "nebenher.h"
// The running meter's window under remote control: the socket server of the first
// instance, requests from another thread as another process would send them, and the
// command line's own client.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "cli/befehlszeile.h"
#include "hayesmodem.h"
#include "platform/waehlsteuerung.h"
#include "remote/fernserver.h"
#include "remote/fernsocket.h"
#include "meterfixture.h"
#include "testhilfen.h"
#include "remote/fernbefehl.h"

namespace {

constexpr int r50 = 2;

class Fernsteuerung : public Meterfixture {
protected:
    void SetUp() override
    {
        Meterfixture::SetUp();
        ASSERT_TRUE(laufzeit.isValid());
        ASSERT_EQ(chmod(laufzeit.path().toLocal8Bit().constData(), 0700), 0);
        umgebung.setzen("XDG_RUNTIME_DIR", laufzeit.path().toLocal8Bit().constData());
    }
    void TearDown() override
    {
        server.reset();
        Meterfixture::TearDown();
    }
    void bedienen()
    {
        starten();
        // As the program has it: the server asks the application, the window observes it.
        server = std::make_unique<Tfernserver>(*anwendung);
        const auto ort = fernsocketort();
        ASSERT_TRUE(ort) << ort.grund();
        const Tergebnis e = server->lauschen(*ort);
        ASSERT_TRUE(e) << e.grund();
    }
    std::string anfragen(const std::string& zeile)
    {
        const auto r = nebenher([&] { return fernanfragen(server->pfad(), zeile, 3000); });
        if (!r)
            return "Verbindungsfehler: " + r.grund();
        return *r;
    }
    // The command line's job, as `kostometer --status` runs it.
    Tauftragsergebnis befehlszeile(Tauftrag auftrag)
    {
        Tbefehl b;
        b.auftrag = auftrag;
        return nebenher([&] { return fernauftrag(b, [] { return Tergebnis::fehler("kein Start"); }, 1000); });
    }
    bool lamperot() const { return c<QLabel>("modemred")->isVisibleTo(form.get()); }

    QTemporaryDir laufzeit;
    Tumgebung umgebung;  // XDG_RUNTIME_DIR as it was, after the test
    std::unique_ptr<Tfernserver> server;
};

TEST_F(Fernsteuerung, StartStatusStopLeaveOneWatchCallInTheLog)
{
    bedienen();
    c<QCheckBox>("protokoll")->setChecked(true);
    EXPECT_EQ(anfragen("STATUS\n"), "OK FREI NUTZER -") << "no call has run: the typed duration is no call";
    const Tauftragsergebnis frei = befehlszeile(Tauftrag::status);
    EXPECT_EQ(frei.ausgabe, "Kein Gespr\xC3\xA4" "ch\n");
    EXPECT_EQ(frei.code, endeok);

    ton.gespielt.clear();
    EXPECT_EQ(befehlszeile(Tauftrag::start).ausgabe, "Gespr\xC3\xA4" "ch l\xC3\xA4uft seit 0:00, Kosten 0.00 DM\n");
    EXPECT_TRUE(laeuft());
    EXPECT_TRUE(modemgespraech()) << "a remote start is a watch call";
    EXPECT_TRUE(lamperot());
    EXPECT_EQ(dauer(), "0:00");
    EXPECT_EQ(gespielt("vfunk.wav"), 1);

    zellewaehlen(5, 3);  // Freizeittarif, City
    for (int i = 0; i < 13; ++i)
        ticken(5);
    EXPECT_EQ(dauer(), "1:05");
    EXPECT_EQ(anfragen("STATUS\n"), "OK LAEUFT MODEM 1:05 " + kosten().toStdString());
    const Tauftragsergebnis laufend = befehlszeile(Tauftrag::status);
    EXPECT_EQ(laufend.ausgabe, "Gespr\xC3\xA4" "ch l\xC3\xA4uft seit 1:05, Kosten " + kosten().toStdString() + " DM\n");

    // A start that names an entry is refused: status 1, naming the running call.
    Tbefehl miteintrag;
    miteintrag.auftrag = Tauftrag::start;
    miteintrag.eintrag = "Oma";
    const Tauftragsergebnis abgelehnt = nebenher([&] { return fernauftrag(miteintrag, [] { return Tergebnis::fehler("kein Start"); }, 1000); });
    EXPECT_EQ(abgelehnt.code, endefehler);
    EXPECT_EQ(abgelehnt.fehler, "kostometer: Es l\xC3\xA4uft schon ein Gespr\xC3\xA4" "ch (City) seit 1:05; "
                                "es l\xC3\xA4uft weiter wie bisher\n");
    EXPECT_EQ(dauer(), "1:05");

    const std::string kostentext = kosten().toStdString();
    const Tauftragsergebnis gestoppt = befehlszeile(Tauftrag::stopp);
    EXPECT_EQ(gestoppt.ausgabe, "Kein Gespr\xC3\xA4" "ch (zuletzt 1:05, Kosten " + kostentext + " DM)\n");
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(lamperot()) << "ended as at the loss of the carrier";
    EXPECT_EQ(form->letztetraymeldung(), QString::fromUtf8("Gespräch beendet: 1:05, Kosten %1 DM").arg(kosten()));
}

// A request the meter cannot read is answered through the socket, and the call runs on
// (every answer is the application's rule, tested below the windows).
TEST_F(Fernsteuerung, MalformedRequestsAreAnsweredAndTheMeterRunsOn)
{
    bedienen();
    ASSERT_EQ(anfragen("START\n").rfind("OK LAEUFT MODEM", 0), 0u);
    EXPECT_EQ(anfragen("KAFFEE\n"), "FEHLER unbekannte Anfrage");
    ticken(3);
    EXPECT_TRUE(laeuft());
    EXPECT_EQ(dauer(), "0:03");
}

// The entry a remote start chooses stands in the window's list.
TEST_F(Fernsteuerung, StartWithAnEntryChoosesItAndChargesByItsTariff)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    bedienen();
    ASSERT_EQ(anfragen("START Oma\n").rfind("OK LAEUFT MODEM 0:00", 0), 0u);
    EXPECT_EQ(c<QComboBox>("Telefonnummer")->currentText(), "Oma");
}

// A remote start during the user's own call leaves the lamp as it is.
TEST_F(Fernsteuerung, TheUsersOwnCallIsLeftToTheUserButARemoteStopEndsIt)
{
    bedienen();
    form->StartClick();
    ticken(10);
    EXPECT_EQ(anfragen("START\n"), "OK LAEUFT NUTZER 0:10 0.12");
    EXPECT_FALSE(lamperot());
    EXPECT_EQ(anfragen("STOP\n"), "OK FREI NUTZER 0:10 0.12");
    EXPECT_FALSE(laeuft());
}

// The menu's switch reaches the application, and the tray then shows nothing at the end.
TEST_F(Fernsteuerung, TheTrayMessageCanBeSwitchedOff)
{
    bedienen();
    QAction* meldung = form->kontextmenue()->findChild<QAction*>("traymeldung");
    ASSERT_NE(meldung, nullptr);
    EXPECT_TRUE(meldung->isChecked());
    meldung->setChecked(false);
    EXPECT_FALSE(form->einstellungen().traymeldung);
    form->StartClick();
    ticken(7);
    form->EndeClick();
    EXPECT_TRUE(form->letztetraymeldung().isEmpty());
}

}  // namespace

namespace {

// `kostometer --waehlen TEXT`: the entry by its remark or number, dialled by the running
// meter; an unknown or ambiguous text, or a meter without a modem, is an error.
TEST_F(Fernsteuerung, TheCommandLineDialsAnEntryOrSaysWhyNot)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    QTemporaryDir sperren;
    kontext.sperrordner = sperren.path().toStdString();
    buchanlegen({bucheintrag("030 1234", "Oma"), bucheintrag("089 1", "OMA")});
    bedienen();
    Tbefehl b;
    b.auftrag = Tauftrag::waehlen;
    const auto waehlen = [&](const std::string& text) {
        b.eintrag = text;
        return nebenher([&] { return fernauftrag(b, [] { return Tergebnis::fehler("kein Start"); }, 1000); });
    };

    Tauftragsergebnis e = waehlen("030 1234");
    EXPECT_EQ(e.code, endefehler);
    EXPECT_EQ(e.fehler.rfind("kostometer: Kein Modem eingestellt", 0), 0u) << e.fehler;

    Tmodemwerte werte;
    werte.geraet = modem.geraet();
    modemeinstellen(werte);
    e = waehlen("0301234");
    EXPECT_EQ(e.code, endeok) << e.fehler;
    EXPECT_EQ(e.ausgabe, "Oma \xC2\xB7 W\xC3\xA4hlt 0301234\xE2\x80\xA6\n");
    EXPECT_EQ(form->listentext(), "Oma");
    EXPECT_TRUE(form->wahlsteuerung()->aktiv());
    form->wahlsteuerung()->auflegen();
}

}  // namespace
