// The dial-out and the carrier-detect watch through the main window: the modem dialling
// the chosen entry, calls started and stopped by the modem's carrier, and the four
// states of a call.
#include "meterfixture.h"

#include <QTest>

#include "modemschleife.h"
#include "modem/portsperre.h"
#include "platform/modemmanager.h"
#include "platform/waehlsteuerung.h"
#include "systembus.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

// Handed to vorgabe() to pick a preset tariff. The entry is written with it and the running call
// is later compared with it, so both places must keep using the same number.
constexpr int r50 = 2;

// Shared by the dial-out tests and the carrier watch tests: access to the dial button and its tone
// timer, and one check for the whole lamp display.
class Modem : public Meterfixture {
protected:
    QToolButton* dialup() const { return c<QToolButton>("dialup"); }
    QTimer* freitimer() const { return form->freitimeruhr(); }
    // Red lamp with black "Verbindung", or green lamp with grey "Verbindung".
    void lampeerwarten(bool rot) const
    {
        // isVisible() is true only while the window itself is shown, so this check needs starten()
        // first. The green lamp is expected in both states; a call adds the red one and turns the
        // label from grey to black.
        EXPECT_EQ(c<QLabel>("modemred")->isVisible(), rot);
        EXPECT_TRUE(c<QLabel>("modemgreen")->isVisible());
        EXPECT_EQ(c<QLabel>("modemonlinelabel")->palette().color(QPalette::WindowText),
                  rot ? QColor(Qt::black) : QColor(160, 160, 160));
    }
};

// The dial-out from the window, to a Hayes modem on a pseudo-terminal pair set in the
// modem dialog as "weiteres Gerät".
class Anwaehlen : public Modem {
protected:
    void SetUp() override
    {
        Modem::SetUp();
        ASSERT_TRUE(hayes.bereit());
        ASSERT_TRUE(sperren.isValid());
        // Must be set before starten() builds the application and the form from kontext. Lock
        // files then land in the temporary directory, where gesperrt() looks for them.
        kontext.sperrordner = sperren.path().toStdString();
    }
    // Brings the window to the point where one press dials: phone book on disk, window shown,
    // modem set through its dialog, "Oma" chosen. The book is written before starten(). The
    // caller's werte keep their other fields, such as the init string or redial, but geraet is
    // replaced by the fake modem's.
    void waehlbereit(Tmodemwerte werte = {}, std::vector<Tbucheintrag> mehr = {})
    {
        // The two standard entries go in front of the caller's. An extra "OMA" does not disturb
        // the choice below, since findText() by default matches the whole text and its case.
        mehr.insert(mehr.begin(), {bucheintrag("030 1234", "Oma", vorgabe(r50)), bucheintrag("030 5678", "Opa")});
        buchanlegen(mehr);
        starten();
        werte.geraet = hayes.geraet();
        modemeinstellen(werte);
        waehlen("Oma");
        ASSERT_TRUE(dialup()->isEnabled());
    }
    // Returns whether bedingung came true within frist. With a condition that stays false it
    // serves as a pause, after which a test can check that nothing more has happened.
    bool bis(const std::function<bool()>& bedingung, int frist = 2000) { return bisbedient(hayes, bedingung, frist); }
    // Judged by the button's tool tip, so it waits until the window shows the number as dialled,
    // not merely until the modem has received the command.
    bool gewaehlt() { return bis([this] { return dialup()->toolTip().startsWith(QString::fromUtf8("Gewählt")); }); }
    bool aufgelegt()
    {
        // Only the newest command counts, and the size check keeps back() off an empty list. An
        // "ath0" left from an earlier dial-out would match at once, so a test that dials
        // repeatedly has to clear befehle.
        return bis([this] { return hayes.befehle.size() > 0 && hayes.befehle.back() == "ath0"; });
    }
    bool gesperrt() const { return std::filesystem::exists(std::filesystem::path(sperren.path().toStdString()) / ("LCK.." + sperrname(hayes.geraet()))); }
    // Null as long as the form has no such box, which is what tests wait on. The box is found as a
    // child of the form, so it goes when the form is destroyed.
    QMessageBox* meldung() const { return form->findChild<QMessageBox*>("wahlmeldung"); }

    // TearDown resets the form and the application before any member is destroyed, so the modem
    // and the lock directory outlast the window that uses them.
    Thayesmodem hayes;
    QTemporaryDir sperren;
};

TEST_F(Anwaehlen, TheButtonStandsBesideTheListAndIsEnabledWithAnEntryAndAPort)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    EXPECT_TRUE(dialup()->isVisible());
    EXPECT_FALSE(dialup()->geometry().intersects(c<QComboBox>("Telefonnummer")->geometry()));
    waehlen("Oma");
    EXPECT_FALSE(dialup()->isEnabled()) << "no modem port set";
    EXPECT_TRUE(dialup()->toolTip().contains("Modem einstellen"));
    QAction* menue = form->kontextmenue()->findChild<QAction*>("anwaehlen");
    ASSERT_NE(menue, nullptr);
    EXPECT_EQ(menue->text(), QString::fromUtf8("A&nwählen"));
    // Gathers the letter after each '&' in lower case, so "A&nwählen" gives 'n', and fails if a
    // letter comes up twice. Entries without '&' are passed over.
    QString tasten;
    for (const QAction* a : form->kontextmenue()->actions())
        if (const qsizetype i = a->text().indexOf('&'); i >= 0) {
            const QChar taste = a->text().at(i + 1).toLower();
            EXPECT_FALSE(tasten.contains(taste)) << a->text().toStdString() << ": every entry its own key";
            tasten += taste;
        }
    EXPECT_FALSE(menue->isEnabled());

    // Either setting alone is enough to dial: COM number 2 with no device, or a device path with
    // number 0. Each round starts from fresh values, so the second does not profit from the first.
    for (const auto& [modeman, geraet] : {std::pair{2, std::string()}, std::pair{0, hayes.geraet()}}) {
        Tmodemwerte werte;
        werte.modeman = modeman;
        werte.geraet = geraet;
        modemeinstellen(werte);
        EXPECT_TRUE(dialup()->isEnabled()) << modeman;
        EXPECT_TRUE(menue->isEnabled());
        EXPECT_TRUE(dialup()->toolTip().contains("direkt anw"));
    }
    // Without an active window there may be no focus widget, and the Tab key below would have no
    // receiver.
    aktivieren();
    c<QComboBox>("Telefonnummer")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialup()) << "the list, then Anwählen beside it";
    c<QToolButton>("auswahlweg")->click();
    EXPECT_FALSE(dialup()->isEnabled());
    EXPECT_FALSE(menue->isEnabled());
    waehlen("Oma");
    c<QToolButton>("Start")->click();
    EXPECT_FALSE(dialup()->isEnabled()) << "no dial-out while a call runs";
    c<QToolButton>("Ende")->click();
    EXPECT_TRUE(dialup()->isEnabled());
}

TEST_F(Anwaehlen, APressDialsTheEntryWithTheDialToneAndStartHangsUpAndStartsTheCall)
{
    Tmodemwerte werte;
    werte.modeminit = "ATZ";
    waehlbereit(werte);
    dialup()->click();
    EXPECT_TRUE(dialup()->isChecked());
    EXPECT_TRUE(freitimer()->isActive());
    EXPECT_EQ(gespielt("freizeic.wav"), 1) << "at once";
    ASSERT_TRUE(gewaehlt());
    // The init string goes first, then the number without the space it has in the phone book. The
    // semicolon makes a Hayes modem return to command mode after dialling, which the later hang-up
    // command relies on.
    EXPECT_EQ(hayes.empfangen, "ATZ\rATDT0301234;\r");
    EXPECT_TRUE(gesperrt());
    // The press has played the tone once and each of these three calls plays it again: 1 + 3 = 4.
    for (int tick = 1; tick <= 3; ++tick)
        form->freitimerTimer();
    EXPECT_EQ(gespielt("freizeic.wav"), 4);

    c<QToolButton>("Start")->click();
    EXPECT_TRUE(aufgelegt());
    EXPECT_FALSE(form->wahlsteuerung()->aktiv());
    EXPECT_TRUE(bis([this] { return !gesperrt(); })) << "the port is free once the modem answered the hang-up";
    EXPECT_FALSE(dialup()->isChecked());
    EXPECT_FALSE(freitimer()->isActive());
    EXPECT_TRUE(laeuft());
    EXPECT_EQ(gespielt("vfunk.wav"), 1);
    EXPECT_EQ(form->gespraech().eintragstarif(), vorgabe(r50)) << "charged by the entry";
}

TEST_F(Anwaehlen, ASecondPressOrStopHangsUpAndStartsNothing)
{
    enum Weg { knopf, menue, stopp };
    for (const Weg weg : {knopf, menue, stopp}) {
        SCOPED_TRACE(weg);
        // The previous round ended with "ath0"; left in place, it would satisfy aufgelegt() before
        // this round has hung up.
        hayes.befehle.clear();
        waehlbereit();
        dialup()->click();
        ASSERT_TRUE(gewaehlt());
        switch (weg) {
        case knopf: dialup()->click(); break;
        case menue: form->kontextmenue()->findChild<QAction*>("anwaehlen")->trigger(); break;
        case stopp: c<QToolButton>("Ende")->click(); break;
        }
        EXPECT_TRUE(aufgelegt());
        EXPECT_FALSE(form->wahlsteuerung()->aktiv());
        EXPECT_TRUE(bis([this] { return !gesperrt(); })) << "unlocked once the modem answered the hang-up";
        EXPECT_FALSE(dialup()->isChecked());
        EXPECT_FALSE(laeuft());
        // The recorded sounds are not cleared between rounds, so zero here covers the rounds
        // before as well.
        EXPECT_EQ(gespielt("vfunk.wav"), 0);
        form.reset();
    }
}

TEST_F(Anwaehlen, ABusyLineIsShownWithItsRedialAndAPressCancelsIt)
{
    hayes.waehlantwort = "BUSY";
    Tmodemwerte werte;
    werte.wahlwiederholung = true;
    werte.wahlintervall = 60;
    waehlbereit(werte);
    dialup()->click();
    ASSERT_TRUE(bis([this] { return dialup()->toolTip().startsWith("Besetzt"); }));
    EXPECT_EQ(dialup()->toolTip(), QString::fromUtf8("Besetzt – neuer Versuch in 60 s"));
    EXPECT_TRUE(dialup()->isChecked());
    // The wait stands in the status line under the grid and in the title, and counts down.
    auto* status = c<QLabel>("statuszeile");
    EXPECT_EQ(status->text(), QString::fromUtf8("Oma · Besetzt – neuer Versuch in 60 s"));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Oma · Besetzt – neuer Versuch in 60 s – Kostometer  V2.1"));
    EXPECT_TRUE(c<QToolButton>("Ende")->isEnabled()) << "Stop hangs up";
    // The countdown follows the clock, not the number of timer calls: one call after 32 seconds
    // shows 60 - 32 = 28. The next 28 seconds complete the 60 and bring the second dial command.
    uhr.vorstellensekunden(32);
    form->wahlsteuerung()->wahltaktTimer();
    EXPECT_EQ(status->text(), QString::fromUtf8("Oma · Besetzt – neuer Versuch in 28 s"));
    uhr.vorstellensekunden(28);
    form->wahlsteuerung()->wahltaktTimer();
    ASSERT_TRUE(bis([this] { return hayes.waehlbefehle() == 2; }));
    dialup()->click();
    EXPECT_FALSE(form->wahlsteuerung()->aktiv());
    EXPECT_EQ(status->text(), "");
    EXPECT_EQ(form->windowTitle(), "Kostometer  V2.1");
    EXPECT_FALSE(c<QToolButton>("Ende")->isEnabled());
    // Ten intervals pass after the cancel and the timer handler runs once more; the count staying
    // at 2 shows that no redial was left waiting.
    uhr.vorstellensekunden(600);
    form->wahlsteuerung()->wahltaktTimer();
    bis([] { return false; }, 50);
    EXPECT_EQ(hayes.waehlbefehle(), 2);
}

TEST_F(Anwaehlen, AnErrorEndsTheDialOutWithAMessageAndLeavesTheWindowUsable)
{
    waehlbereit();
    // A silent modem keeps the dial-out waiting for its answer. Waiting for the first bytes makes
    // sure that it has begun before the modem goes away.
    hayes.stumm = true;
    dialup()->click();
    ASSERT_TRUE(bis([this] { return !hayes.empfangen.empty(); }));
    hayes.weg();
    ASSERT_TRUE(bis([this] { return meldung() != nullptr; }));
    EXPECT_TRUE(meldung()->text().startsWith("Verbindung zum Modem an")) << meldung()->text().toStdString();
    EXPECT_FALSE(form->wahlsteuerung()->aktiv());
    EXPECT_FALSE(dialup()->isChecked());
    EXPECT_TRUE(dialup()->isEnabled());
    // Checked without waiting, unlike after a hang-up: here there is no modem answer to wait for,
    // and the lock is gone by the time the message shows.
    EXPECT_FALSE(gesperrt());
    meldung()->accept();
    c<QToolButton>("Start")->click();
    EXPECT_TRUE(laeuft());

    // Destroying the form also removes the first message box, so the one found below can only come
    // from the missing device. That failure is reported during the click itself, hence no waiting.
    form.reset();
    Tmodemwerte fehlt;
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(r50))});
    starten();
    fehlt.geraet = "/dev/ttyNICHTDA";
    modemeinstellen(fehlt);
    waehlen("Oma");
    dialup()->click();
    ASSERT_NE(meldung(), nullptr);
    EXPECT_TRUE(meldung()->text().contains("gibt es nicht"));
    EXPECT_FALSE(dialup()->isChecked());
}

TEST_F(Anwaehlen, TheRemoteControlDialsAnEntryByRemarkOrNumber)
{
    waehlbereit({}, {bucheintrag("089 1", "OMA")});
    waehlen(0);
    // The digits match although the entry is stored as "030 5678". Since waehlbereit() chose
    // "Oma", the list text "Opa" shows that the request changed the choice.
    EXPECT_EQ(anwendung->fernbefehl("WAEHLEN 0305678"), "OK WAEHLT Opa \xC2\xB7 W\xC3\xA4hlt 0305678\xE2\x80\xA6\n");
    EXPECT_EQ(form->listentext(), "Opa");
    ASSERT_TRUE(bis([this] { return hayes.waehlbefehle() == 1; }));
    EXPECT_EQ(hayes.befehle.back(), "ATDT0305678;");
    ASSERT_TRUE(gewaehlt());
    EXPECT_EQ(anwendung->fernbefehl("START").substr(0, 10), "OK LAEUFT ");
    EXPECT_TRUE(aufgelegt()) << "the remote Start hangs up first";
    anwendung->fernbefehl("STOP");
}

// Dial-outs that end by themselves again and again (a remote WAEHLEN to a busy line) show
// one box, the newest message in it; the box is not modal, so Start and Beenden stay
// usable while it shows.
TEST_F(Anwaehlen, EveryEndOfADialOutIsToldInTheOneBoxThatLeavesTheWindowUsable)
{
    waehlbereit();
    const char* antworten[] = {"BUSY", "NO DIALTONE", "BUSY", "NO CARRIER"};
    for (const char* antwort : antworten) {
        hayes.waehlantwort = antwort;
        ASSERT_EQ(anwendung->fernbefehl("WAEHLEN Oma").substr(0, 9), "OK WAEHLT");
        // An inactive dial-out may still hold the port until the modem has answered, so both
        // conditions must hold before the next request dials.
        ASSERT_TRUE(bis([this] { return !form->wahlsteuerung()->aktiv() && !form->wahlsteuerung()->haeltport(); }));
        bis([] { return false; }, 20);
    }
    const QList<QMessageBox*> boxen = form->findChildren<QMessageBox*>("wahlmeldung");
    ASSERT_EQ(boxen.size(), 1);
    EXPECT_TRUE(boxen.first()->isVisible());
    // The last of the four answers was NO CARRIER, and the single box must carry the text for that
    // one.
    EXPECT_TRUE(boxen.first()->text().startsWith("Keine Verbindung")) << boxen.first()->text().toStdString();
    EXPECT_EQ(boxen.first()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(c<QToolButton>("Start"), Qt::LeftButton);
    EXPECT_TRUE(laeuft()) << "Start works while the box shows";
    QTest::mouseClick(c<QToolButton>("Ende"), Qt::LeftButton);
    EXPECT_FALSE(laeuft());
    EXPECT_TRUE(c<QToolButton>("Beenden")->isEnabled());
}

// kostometer --stop cancels a dial-out that runs: the modem is hung up and the port
// unlocked, as by the window's Stop.
TEST_F(Anwaehlen, TheRemoteStopCancelsADialOutHangsUpAndUnlocks)
{
    waehlbereit();
    dialup()->click();
    ASSERT_TRUE(gewaehlt());
    ASSERT_TRUE(gesperrt());
    EXPECT_EQ(anwendung->fernbefehl("STOP").substr(0, 3), "OK ");
    // Tested before any waiting: the dial-out counts as ended at once, while the hang-up command
    // and the release of the lock follow later and are waited for.
    EXPECT_FALSE(form->wahlsteuerung()->aktiv()) << "at once";
    EXPECT_FALSE(dialup()->isChecked());
    EXPECT_TRUE(aufgelegt());
    EXPECT_TRUE(bis([this] { return !gesperrt(); }));
    EXPECT_FALSE(laeuft());
    EXPECT_EQ(meldung(), nullptr) << "a cancel is no message";
}

// With ModemManager on the system bus (here a private bus with the name owned by
// python3-dbusmock) the modem dialog says so and how to keep it off the port.
TEST_F(Modem, TheModemDialogNamesModemManagerWhenItIsOnTheSystemBus)
{
    Tsystembus bus;
    if (!bus.bereit())
        GTEST_SKIP() << bus.grund();
    // Establishes the starting point, so that the later true can be put down to the mock service
    // taking the name.
    EXPECT_FALSE(modemmanageraktiv()) << "nobody owns the name yet";
    std::string grund;
    if (!bus.dienst("org.freedesktop.ModemManager1", "/org/freedesktop/ModemManager1", grund))
        GTEST_SKIP() << grund;
    QElapsedTimer zeit;
    zeit.start();
    // The name may appear on the bus only some time after dienst() has returned, so it is polled
    // every 50 ms for up to 10 seconds.
    while (!modemmanageraktiv() && zeit.elapsed() < 10000)
        QTest::qWait(50);
    ASSERT_TRUE(modemmanageraktiv());

    starten();
    QString text;
    bool sichtbar = false;
    // Queued before the dialog is opened. Visibility and text are copied out while it is open,
    // because a closed dialog's label would no longer count as visible.
    spaetermodal([&](QWidget* w) {
        auto* dialog = qobject_cast<Tmodemsetup*>(w);
        if (!dialog)
            return falschermodaler(w);
        auto* hinweis = dialog->findChild<QLabel*>("modemhinweis");
        sichtbar = hinweis && hinweis->isVisible();
        text = hinweis ? hinweis->text() : QString();
        dialog->reject();
    });
    form->modemsetupaufrufClick();
    EXPECT_TRUE(sichtbar);
    EXPECT_TRUE(text.contains(QString::fromUtf8("ModemManager läuft"))) << text.toStdString();
    EXPECT_TRUE(text.contains("ID_MM_DEVICE_IGNORE=1")) << text.toStdString();
}

// The lamps show the watch's state as the application has it: green, and red beside it
// while a call of the line runs; the call's decisions are the application's, tested
// below the windows.
TEST_F(Modem, TheLampShowsACallOfTheLineAndTheMarkOfItsStop)
{
    starten();
    ueberwachen();
    c<QCheckBox>("protokoll")->setChecked(true);
    ticken(1);
    lampeerwarten(false);

    // The carrier is noticed at the next tick, which starts the call at 0:00. The ten seconds
    // after it therefore give 0:10, not 0:11.
    traegersetzen(true);
    ticken(1);
    EXPECT_TRUE(modemgespraech());
    EXPECT_EQ(gespielt("vfunk.wav"), 1);
    lampeerwarten(true);
    ticken(10);
    EXPECT_EQ(dauer(), "0:10");

    c<QToolButton>("Ende")->click();
    EXPECT_FALSE(laeuft());
    lampeerwarten(true);  // the user's Stop of a watch call leaves its mark
}

TEST_F(Modem, UntickingTheWatchStopsAWatchCallAtTheNextTick)
{
    starten();
    ueberwachen();
    traegersetzen(true);
    ticken(1);
    ASSERT_TRUE(modemgespraech());
    // The carrier stays up, so what ends the call is the watch being off. The setting changes at
    // once but the call runs until the next tick, and no red mark remains, unlike after the user's
    // Stop.
    c<QCheckBox>("modemueberwachung")->setChecked(false);
    EXPECT_FALSE(form->anwendung().einstellungen().ueberwachung);
    ticken(1);
    EXPECT_FALSE(laeuft());
    lampeerwarten(false);
}

TEST_F(Modem, ASecondInstanceAsksTheWatchButShowsNoLamp)
{
    // Has to precede starten(), which builds the application from kontext. The same carrier and
    // tick that start a call in a first instance must start none here.
    kontext.ersteinstanz = false;
    starten();
    ueberwachen();
    traegersetzen(true);
    ticken(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(c<QLabel>("modemred")->isVisible());
}

}  // namespace
