// The meter in its window: the comparison grid, cost and gauge, the call control and
// the system commands.
#include "meterfixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QTest>
#include "ui/hint.h"
#include "cli/befehlszeile.h"
#include "ui/fensterplatz.h"
#include "ui/protokollmodell.h"
#include "ui/traywaechter.h"
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

constexpr int ort = 2, fern95 = 4, city = 5, fern = 8;
constexpr int normal = 1, billig = 2, freizeit = 3, vormittag = 4, mondschein = 6, nacht = 7;

using Meter = Meterfixture;

TEST_F(Meter, GridShowsWhatADurationCostsInEveryBandAndZone)
{
    starten();
    dauersetzen("5:30");
    EXPECT_EQ(zelle(city, freizeit), "0.36");
    EXPECT_EQ(zelle(ort, normal), "0.23");
    EXPECT_EQ(zelle(fern95, billig), "1.84");
    EXPECT_EQ(zelle(fern, vormittag), "3.48");
    EXPECT_EQ(zelle(fern, freizeit), "2.04");
    EXPECT_EQ(zelle(city, normal), "") << "a missing combination stays empty";
    EXPECT_EQ(zelle(ort, freizeit), "");
}

TEST_F(Meter, ZeroOrUnreadableDurationShowsZeroInEveryExistingCell)
{
    starten();
    for (const char* text : {"0:00", "abc", "1:2:3"}) {
        dauersetzen("5:30");
        dauersetzen(text);
        for (int zeile = 1; zeile <= 7; ++zeile)
            for (int spalte = 2; spalte <= 8; ++spalte) {
                const bool vorhanden = (zeile <= 2) == (spalte <= 4);
                EXPECT_EQ(zelle(spalte, zeile), vorhanden ? "0.00" : "") << text << " " << spalte << "," << zeile;
            }
    }
}

TEST_F(Meter, DurationTextsReadAsMinutes)
{
    starten();
    const struct { const char* text; double minuten; } faelle[] = {
        {"5:30", 5.5}, {"5:3", 5.5}, {"0:05", 5.0 / 60}, {"12", 12}, {"2,5", 2.5}, {"2.5", 2.5}, {"1:2:3", 0},
    };
    for (const auto& f : faelle) {
        dauersetzen(f.text);
        EXPECT_EQ(dauerlesen(dauer().toStdString()), Tdauer{std::llround(f.minuten * 6000)}) << f.text;
    }
}

// A click in the grid chooses its cell; the cost field and the gauge show what it prices
// (the prices and the gauge's rule are the application's, tested below the windows).
TEST_F(Meter, SelectedCellDrivesCostAndGauge)
{
    starten();
    dauersetzen("5:30");
    const Tanzeigestand& stand = form->anwendung().stand();
    for (const int zeile : {freizeit, vormittag}) {
        zellewaehlen(city, zeile);
        EXPECT_EQ(stand.zelle, (Tzelle{city, zeile}));
        EXPECT_EQ(kosten().toStdString(), stand.kostentext) << zeile;
        ASSERT_TRUE(stand.zeiger);
        EXPECT_EQ(gauge(), *stand.zeiger) << zeile;
    }
    EXPECT_NE(kosten(), "") << "both cells have a price";
}

TEST_F(Meter, BoundaryDurationCountsWholeUnits)
{
    starten();
    zellewaehlen(fern, freizeit);  // 20-second units
    dauersetzen("0:20");
    EXPECT_EQ(kosten(), "0.12");
    EXPECT_EQ(gauge(), 0);
    dauersetzen("0:21");
    EXPECT_EQ(kosten(), "0.24");
}

TEST_F(Meter, LongTypedDurationShowsItsTrueAmount)
{
    starten();
    dauersetzen("9999");  // 9999 minutes in units of 11.5 s: 52,169 units
    EXPECT_EQ(zelle(fern, vormittag), "6260.28");
}

// The sounds the application asks for are played: the unit sound at a change of the cost.
TEST_F(Meter, RemindSoundOnEveryChangeOfTheCostText)
{
    starten();
    zellewaehlen(city, freizeit);
    ton.gespielt.clear();
    dauersetzen("2:00");
    EXPECT_EQ(gespielt("remind.wav"), 1);
}

// Start reaches the call, its chirp is played, and the timer's ticks show the time.
TEST_F(Meter, ElapsedTimeOfARunningCall)
{
    starten();
    c<QToolButton>("Start")->click();
    EXPECT_EQ(gespielt("vfunk.wav"), 1);
    EXPECT_TRUE(laeuft());
    ticken(65);
    EXPECT_EQ(dauer(), "1:05");
    EXPECT_EQ(dauer().toStdString(), form->anwendung().stand().dauertext);
}

// A Start during a call: the title shows the application's word for it, and the tray gets
// its message.
TEST_F(Meter, SecondStartBeginsTheCallAnewAndSaysSoForAMoment)
{
    starten();
    form->StartClick();
    ticken(30);
    form->StartClick();
    ticken(0);
    EXPECT_TRUE(form->windowTitle().contains("neu gestartet"));
    EXPECT_EQ(form->windowTitle().toStdString(), form->anwendung().stand().titel);
    EXPECT_TRUE(form->letztetraymeldung().startsWith(QString::fromUtf8("Gespräch neu gestartet: die 0:30 davor")))
        << form->letztetraymeldung().toStdString();
}

TEST_F(Meter, MinimizedWindowRefreshesNothing)
{
    starten();
    zellewaehlen(city, freizeit);
    dauersetzen("5:30");
    ton.gespielt.clear();
    form->showMinimized();
    ASSERT_TRUE(form->isMinimized());
    dauersetzen("10:00");
    EXPECT_EQ(zelle(city, freizeit), "0.36");
    EXPECT_EQ(kosten(), "0.36");
    EXPECT_TRUE(ton.gespielt.empty());
    form->showNormal();
    dauersetzen("10:01");
    EXPECT_EQ(zelle(city, freizeit), "0.60");
}

TEST_F(Meter, ArrowMarksTheBandsInForceNow)
{
    const struct { Tzeitpunkt jetzt; int bis95; int neu96; } faelle[] = {
        {{1996, 3, 4, 10, 0, 0, 0}, normal, vormittag},    // Monday morning
        {{1996, 3, 9, 7, 30, 0, 0}, billig, freizeit},     // Saturday
        {{1996, 3, 4, 2, 0, 0, 0}, billig, nacht},         // Monday night
        {{1996, 4, 8, 10, 0, 0, 0}, billig, freizeit},     // Easter Monday, like a Sunday
        {{1996, 3, 3, 22, 0, 0, 0}, billig, mondschein},   // Sunday evening
    };
    for (const auto& f : faelle) {
        uhr.setzen(f.jetzt);
        starten();
        for (int zeile = 1; zeile <= 7; ++zeile)
            EXPECT_EQ(zelle(1, zeile), zeile == f.bis95 || zeile == f.neu96 ? "-->" : "")
                << f.jetzt.tag << "." << f.jetzt.monat << " " << f.jetzt.stunde << " row " << zeile;
        form.reset();
    }
}

TEST_F(Meter, ArrowMarksNothingAtMidnightOnAWorkingDay)
{
    uhr.setzen({1996, 3, 4, 23, 59, 59, 60});  // sekundenjetzt 86400: minute 1440
    starten();
    for (int zeile = 1; zeile <= 7; ++zeile)
        EXPECT_EQ(zelle(1, zeile), "");
}

TEST_F(Meter, GridAndWindowAreFittedToTheTexts)
{
    starten();
    auto* grid = tarife();
    const QFontMetrics fm(grid->font());
    int summe = 0;
    for (int r = 0; r < 8; ++r)
        summe += grid->rowHeight(r);
    EXPECT_EQ(grid->height(), summe - 1);
    // The status line lies below the grid's shadow, inside the frame.
    const QRect schatten = c<QFrame>("blackframe")->geometry();
    const QRect status = c<QLabel>("statuszeile")->geometry();
    EXPECT_EQ(schatten, grid->geometry().translated(5, 5));
    EXPECT_GT(status.top(), schatten.bottom());
    EXPECT_GE(status.height(), fm.height());
    EXPECT_EQ(form->height(), status.bottom() + 1 + 10);
    EXPECT_EQ(c<QFrame>("frame3d")->height(), form->height() - 10);
    EXPECT_TRUE(c<QFrame>("frame3d")->geometry().contains(status));
    EXPECT_GT(grid->columnWidth(0), fm.horizontalAdvance("Nachmittagstarif"));
    // The columns fill the grid, so its frame and shadow end with the last column.
    EXPECT_EQ(grid->width(), 469);
    int breite = 0;
    for (int k = 0; k < 9; ++k)
        breite += grid->columnWidth(k);
    EXPECT_EQ(breite, grid->width());
    EXPECT_EQ(zelle(0, 0), "Kostenvergleich");
    EXPECT_EQ(zelle(0, 3), "Freizeittarif");
    EXPECT_EQ(zelle(4, 0), "Fern");
    EXPECT_EQ(zelle(8, 0), "Fern");
}

TEST_F(Meter, SystemCommandsActLikeTheButtons)
{
    starten();
    EXPECT_TRUE(form->systembefehl(4352));
    EXPECT_TRUE(laeuft());
    EXPECT_TRUE(form->systembefehl(4368));
    EXPECT_FALSE(laeuft());
    EXPECT_TRUE(form->systembefehl(4353)) << "low 4 bits ignored";
    EXPECT_TRUE(laeuft());
    EXPECT_TRUE(form->systembefehl(4383));
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(form->systembefehl(0xF060));
}

TEST_F(Meter, ContextMenuHoldsStartAndStop)
{
    starten();
    QMenu* menue = form->kontextmenue();
    QAction* start = nullptr;
    QAction* stopp = nullptr;
    for (QAction* a : menue->actions()) {
        if (a->text() == QString::fromUtf8("Gespräch st&arten"))
            start = a;
        if (a->text() == QString::fromUtf8("Gespräch st&oppen"))
            stopp = a;
    }
    ASSERT_TRUE(start && stopp);
    const int i = menue->actions().indexOf(start);
    ASSERT_GT(i, 0);
    EXPECT_TRUE(menue->actions().at(i - 1)->isSeparator());
    start->trigger();
    EXPECT_TRUE(laeuft());
    stopp->trigger();
    EXPECT_FALSE(laeuft());
}

// A right click opens the context menu wherever it falls in the grid, and the cell and
// the entry chosen stay: on a heading, the corner, the marker column, the grid's frame,
// and on a cell while a call runs.
TEST_F(Meter, ARightClickInTheGridOpensTheMenuAndChoosesNothing)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(2))});
    starten();
    QWidget* feld = tarife()->viewport();
    const auto mitte = [this](int spalte, int zeile) { return tarife()->visualItemRect(tarife()->item(zeile, spalte)).center(); };
    const auto rechtsklick = [this](QWidget* w, QPoint p) {
        QTest::mouseClick(w, Qt::RightButton, {}, p);
        QContextMenuEvent menue(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &menue);
        const bool offen = form->kontextmenue()->isVisible();
        form->kontextmenue()->hide();
        return offen;
    };
    zellewaehlen(city, freizeit);
    waehlen("Oma");
    const int oma = form->gewaehlteposition();
    ASSERT_GT(oma, 0);
    const Tzelle gewaehlt{city, freizeit};
    const struct { const char* wo; QWidget* w; QPoint p; } orte[] = {
        {"the corner", feld, mitte(0, 0)},
        {"a zone's heading", feld, mitte(fern, 0)},
        {"a band's heading", feld, mitte(0, vormittag)},
        {"the marker column", feld, mitte(1, vormittag)},
        {"a cell", feld, mitte(fern, vormittag)},
        {"the grid right of its columns", feld, QPoint(feld->width() - 2, 3)},
        {"the window's frame", form.get(), c<QFrame>("frame3d")->geometry().bottomRight() - QPoint(2, 2)},
    };
    for (const auto& o : orte) {
        EXPECT_TRUE(rechtsklick(o.w, o.p)) << o.wo << ": the context menu opens";
        EXPECT_EQ(form->gewaehlteposition(), oma) << o.wo;
        EXPECT_EQ(form->anwendung().stand().zelle, gewaehlt) << o.wo;
        EXPECT_EQ(tarife()->currentRow(), freizeit) << o.wo;
        EXPECT_EQ(tarife()->currentColumn(), city) << o.wo;
    }

    // During a call charged by a cell, another cell's right click leaves the charge alone.
    c<QToolButton>("auswahlweg")->click();
    zellewaehlen(city, vormittag);
    form->StartClick();
    ticken(100);
    ASSERT_EQ(kosten(), "0.24");
    EXPECT_TRUE(rechtsklick(feld, mitte(fern, nacht)));
    EXPECT_EQ(form->anwendung().stand().zelle, (Tzelle{city, vormittag}));
    ticken(1);
    EXPECT_EQ(kosten(), "0.24") << "still City at Vormittag";
    // The left button still chooses.
    form->EndeClick();
    QTest::mouseClick(feld, Qt::LeftButton, {}, mitte(fern, vormittag));
    EXPECT_EQ(form->anwendung().stand().zelle, (Tzelle{fern, vormittag}));
}

TEST_F(Meter, HintsWithSeparatorsShowAsLines)
{
    starten();
    const QString hinweis = c<QCheckBox>("protokoll")->toolTip();
    EXPECT_TRUE(hinweis.contains('@'));
    EXPECT_EQ(THHint::hinttext(hinweis),
              QString::fromUtf8("Sitzungsprotokoll: Eintrag in Protokoll-\nliste aufnehmen und zusammenrechnen."));
}

TEST_F(Meter, SecondInstanceHidesLampsAndLabel)
{
    kontext.ersteinstanz = false;
    starten();
    EXPECT_FALSE(c<QLabel>("modemgreen")->isVisible());
    EXPECT_FALSE(c<QLabel>("modemred")->isVisible());
    EXPECT_FALSE(c<QLabel>("modemonlinelabel")->isVisible());
    EXPECT_TRUE(c<QCheckBox>("modemueberwachung")->isVisible());
}

TEST_F(Meter, WindowLayout)
{
    starten();
    EXPECT_EQ(form->windowTitle(), "Kostometer  V2.1");
    EXPECT_EQ(form->width(), 489);
    EXPECT_EQ(c<QLineEdit>("dauer")->geometry(), QRect(12, 28, 113, 41));
    EXPECT_EQ(c<QLineEdit>("dauer")->maxLength(), 8);
    EXPECT_EQ(c<QToolButton>("Start")->geometry(), QRect(132, 8, 101, 73));
    EXPECT_EQ(c<QToolButton>("Start")->text(), "St&art");
    EXPECT_EQ(c<QToolButton>("Ende")->text(), "St&op");
    EXPECT_EQ(c<QToolButton>("Beenden")->text(), "B&eenden");
    EXPECT_EQ(c<QComboBox>("Telefonnummer")->geometry(), QRect(132, 100, 238, 24));
    EXPECT_TRUE(c<QToolButton>("dialup")->isVisible());
    EXPECT_EQ(c<QToolButton>("dialup")->geometry(), QRect(372, 100, 23, 24));
    EXPECT_FALSE(c<QToolButton>("modemsetupaufruf")->isVisible());
    EXPECT_FALSE(c<QToolButton>("auswahlweg")->isEnabled());
    EXPECT_FALSE(c<QToolButton>("editnummer")->isEnabled());
    EXPECT_FALSE(c<QToolButton>("loeschnummer")->isEnabled());
    EXPECT_TRUE(c<QToolButton>("addnummer")->isEnabled());
    EXPECT_EQ(c<QProgressBar>("verbleibend")->maximum(), 1000);
}

}  // namespace

namespace {

TEST_F(Meter, TabReachesEveryControlFromTopLeftToBottomRightAndLeavesTheGrid)
{
    starten();
    aktivieren();
    c<QLineEdit>("dauer")->setFocus();
    QStringList besucht;
    for (int i = 0; i < 14; ++i) {
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_NE(fokus, nullptr) << i;
        besucht << fokus->objectName();
        QTest::keyClick(fokus, Qt::Key_Tab);
    }
    // The cost is read where it stands, below the duration. Disabled buttons (no entry
    // chosen, no call to stop) are passed over; the grid is one stop, and Tab goes on from
    // it to the first control again. Stop too, while no call runs.
    EXPECT_EQ(besucht, (QStringList{"dauer", "kostenfeld", "Start", "protokoll", "protokollview", "Beenden",
                                    "modemueberwachung", "Telefonnummer", "addnummer", "anbieter", "preislisten",
                                    "tarife", "dauer", "kostenfeld"}));
}

TEST_F(Meter, TheGridMarksItsCurrentCellWhileItHasTheFocus)
{
    starten();
    aktivieren();
    zellewaehlen(city, vormittag);
    const auto bild = [this](int spalte, int zeile) {
        return tarife()->viewport()->grab(tarife()->visualItemRect(tarife()->item(zeile, spalte))).toImage();
    };
    c<QLineEdit>("dauer")->setFocus();
    const QImage ohne = bild(city, vormittag), andereohne = bild(fern, freizeit);
    tarife()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tarife());
    EXPECT_NE(bild(city, vormittag), ohne) << "the current cell shows the focus";
    EXPECT_EQ(bild(fern, freizeit), andereohne) << "no other cell does";
    c<QLineEdit>("dauer")->setFocus();
    EXPECT_EQ(bild(city, vormittag), ohne) << "the mark goes with the focus";
}

TEST_F(Meter, ArrowKeysMoveInsideTheGridAndAcceleratorsReachTheFields)
{
    starten();
    aktivieren();
    zellewaehlen(city, vormittag);
    tarife()->setFocus();
    QTest::keyClick(tarife(), Qt::Key_Right);
    EXPECT_EQ(tarife()->currentColumn(), city + 1);
    EXPECT_EQ(kosten(), zelle(city + 1, vormittag)) << "a keyboard move refreshes like a click";
    QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), c<QComboBox>("Telefonnummer"));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), c<QLineEdit>("dauer"));
    for (const char* name : {"protokollview", "auswahlweg", "editnummer", "addnummer", "loeschnummer"})
        EXPECT_FALSE(c<QToolButton>(name)->accessibleName().isEmpty()) << name;
}

TEST_F(Meter, TheDurationAcceptsOnlyWhatItCanRead)
{
    starten();
    const QValidator* v = c<QLineEdit>("dauer")->validator();
    ASSERT_NE(v, nullptr);
    const struct { const char* text; QValidator::State erwartet; } faelle[] = {
        {"5:30", QValidator::Acceptable}, {"0:00", QValidator::Acceptable}, {"12", QValidator::Acceptable},
        {"2,5", QValidator::Acceptable},  {"2.5", QValidator::Acceptable},  {"75:03", QValidator::Acceptable},
        {"5:", QValidator::Acceptable},   {"", QValidator::Acceptable},
        {"5:60", QValidator::Invalid},    {"5:3x", QValidator::Invalid},    {"-1", QValidator::Invalid},
        {"1:2:3", QValidator::Invalid},   {"abc", QValidator::Invalid},     {"5:305", QValidator::Invalid},
        {"5:7", QValidator::Invalid},     {"5:3", QValidator::Acceptable},  // "5:3" is 5:30, "5:7" would be 70 s
    };
    for (const auto& f : faelle) {
        QString text = QString::fromLatin1(f.text);
        int pos = 0;
        EXPECT_EQ(v->validate(text, pos), f.erwartet) << f.text;
    }
    // Typed, a refused character does not arrive.
    c<QLineEdit>("dauer")->clear();
    QTest::keyClicks(c<QLineEdit>("dauer"), "5:7x3");
    EXPECT_EQ(dauer(), "5:3");
}

TEST_F(Meter, TheFieldAndTheCommandLineTakeTheSameDurations)
{
    starten();
    const QValidator* v = c<QLineEdit>("dauer")->validator();
    ASSERT_NE(v, nullptr);
    const Tprogrammpfade pfade = testpfade(verzeichnis.path().toStdString());
    for (const char* text : {"5:30", "5:3", "5:", "2,5", "2.", "99999:59", "5:61", "5:7", "100000", "2,555", ":30",
                             "-1", "1:2:3"}) {
        QString t = QString::fromLatin1(text);
        int pos = 0;
        const bool fenster = v->validate(t, pos) == QValidator::Acceptable;
        const Tbefehl befehl = *befehlszeilelesen({"--kosten", text, "--zone", "City", "--tarif", "Nacht"});
        const Tauftragsergebnis zeile = kostenauftrag(befehl, pfade, Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0});
        EXPECT_EQ(fenster, zeile.code == endeok) << text;
        if (fenster) {
            dauersetzen(t);
            EXPECT_EQ(zelle(city, nacht).toStdString() + "\n", zeile.ausgabe) << text;
        }
    }
    // A stored text that is no duration is marked and counts as none.
    dauersetzen("5:61");
    EXPECT_EQ(zelle(city, nacht), "0.00");
}

TEST_F(Meter, AFurtherMeterOpensCascadedAndSaysWhatItIs)
{
    kontext.trayverfuegbar = [] { return true; };
    starten();
    const QPoint erster = form->pos();
    EXPECT_EQ(form->windowTitle(), "Kostometer  V2.1");
    auto* tray = form->findChild<QSystemTrayIcon*>("tray");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->toolTip(), "Kostometer");

    Tkontext zweiter = kontext;
    zweiter.ersteinstanz = false;
    zweiter.instanzstufe = 1;
    Tanwendung weitereanwendung(anwendungsdienste(zweiter));
    Ttarifform weiteres(zweiter, weitereanwendung);
    weiteres.zeitgeberuhr()->stop();
    weiteres.show();
    const QString weiter = QString::fromUtf8(" (weiteres Kostometer, ohne Modemüberwachung)");
    EXPECT_EQ(weiteres.windowTitle(), "Kostometer  V2.1" + weiter);
    auto* weitertray = weiteres.findChild<QSystemTrayIcon*>("tray");
    ASSERT_NE(weitertray, nullptr);
    EXPECT_EQ(weitertray->toolTip(), "Kostometer" + weiter);
    EXPECT_EQ(weiteres.pos(), erster + QPoint(kaskadenversatz, kaskadenversatz));
    EXPECT_TRUE(weiteres.screen()->availableGeometry().contains(weiteres.frameGeometry()));
    Tkontext dritter = zweiter;
    dritter.instanzstufe = 2;
    Tanwendung dritteanwendung(anwendungsdienste(dritter));
    Ttarifform drittes(dritter, dritteanwendung);
    drittes.zeitgeberuhr()->stop();
    drittes.show();
    EXPECT_EQ(drittes.pos(), erster + 2 * QPoint(kaskadenversatz, kaskadenversatz)) << "a third one step further";
    // Its running call keeps the note.
    weiteres.StartClick();
    uhr.vorstellensekunden(5);
    weiteres.zeitgeberTimer();
    EXPECT_TRUE(weiteres.windowTitle().endsWith(weiter)) << weiteres.windowTitle().toStdString();
    EXPECT_TRUE(weiteres.windowTitle().startsWith("0:05")) << weiteres.windowTitle().toStdString();
}

TEST(Startplatz, CentredAndAFurtherMeterOneStepOnInsideTheArea)
{
    const QRect rahmen(0, 0, 489, 430);
    const struct { QRect verfuegbar; int stufe; QPoint erwartet; } faelle[] = {
        {{0, 0, 1000, 800}, 0, {255, 185}},
        {{0, 0, 1000, 800}, 1, {295, 225}},
        {{0, 0, 1000, 800}, 2, {335, 265}},
        {{100, 50, 1000, 800}, 1, {395, 275}},             // a panel at the left and the top
        {{0, 0, 520, 450}, 1, {31, 20}},                    // centred at 15,10: the step held at the edge
        {{0, 0, 489, 430}, 1, {0, 0}},                      // no room to move at all
        {{200, 0, 489, 800}, 1, {200, 225}},                // no room to the right: only down
        {{0, 0, 400, 300}, 1, {0, 0}},                      // larger than the area: its top left corner
    };
    for (const auto& f : faelle)
        EXPECT_EQ(startplatz(f.verfuegbar, rahmen, f.stufe), f.erwartet)
            << f.verfuegbar.width() << "x" << f.verfuegbar.height() << " " << f.stufe;
}

TEST_F(Meter, ATrayThatComesLaterGetsTheIcon)
{
    bool tray = false;
    kontext.trayverfuegbar = [&tray] { return tray; };
    starten();
    EXPECT_EQ(form->findChild<QSystemTrayIcon*>("tray"), nullptr);
    auto* waechter = form->findChild<Ttraywaechter*>("traywaechter");
    ASSERT_NE(waechter, nullptr);
    waechter->pruefen();
    EXPECT_EQ(form->findChild<QSystemTrayIcon*>("tray"), nullptr);
    // Often while the session starts, then once a minute: each look asks the desktop.
    auto* uhr = waechter->findChild<QTimer*>();
    ASSERT_NE(uhr, nullptr);
    EXPECT_EQ(uhr->interval(), Ttraywaechter::intervall);
    for (int i = 0; i < Ttraywaechter::fruehelooks; ++i)
        waechter->pruefen();
    EXPECT_EQ(uhr->interval(), Ttraywaechter::spaetintervall);
    EXPECT_EQ(form->findChild<QSystemTrayIcon*>("tray"), nullptr);
    tray = true;
    waechter->pruefen();
    auto* icon = form->findChild<QSystemTrayIcon*>("tray");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), "Kostometer");
    ASSERT_NE(icon->contextMenu(), nullptr);
    EXPECT_FALSE(icon->contextMenu()->actions().isEmpty());
    waechter->pruefen();
    EXPECT_EQ(form->findChildren<QSystemTrayIcon*>().size(), 1) << "one icon however often it looks";
}

// Stop, in the window and both menus, only while there is a call to stop; the tray's
// icon is another one while the call runs.
TEST_F(Meter, StopIsEnabledWhileACallRunsAndTheTrayIconShowsTheCall)
{
    kontext.trayverfuegbar = [] { return true; };
    starten();
    form->findChild<Ttraywaechter*>("traywaechter")->pruefen();
    auto* tray = form->findChild<QSystemTrayIcon*>("tray");
    ASSERT_NE(tray, nullptr);
    std::vector<QAction*> stopps;
    for (QMenu* m : {form->kontextmenue(), tray->contextMenu()})
        for (QAction* a : m->actions())
            if (a->data().toInt() == befehlstopp)
                stopps.push_back(a);
    ASSERT_EQ(stopps.size(), 2u);
    auto bild = [tray] { return tray->icon().pixmap(22, 22).toImage(); };
    const QImage frei = bild();
    auto stoppbar = [&](bool an) {
        EXPECT_EQ(c<QToolButton>("Ende")->isEnabled(), an);
        for (QAction* a : stopps)
            EXPECT_EQ(a->isEnabled(), an) << a->text().toStdString();
        EXPECT_TRUE(c<QToolButton>("Start")->isEnabled()) << "Start begins a call anew, as ever";
    };
    stoppbar(false);
    form->StartClick();
    stoppbar(true);
    EXPECT_NE(bild(), frei);
    ticken(5);
    form->EndeClick();
    stoppbar(false);
    EXPECT_EQ(bild(), frei);
}

// The check box shows whether the application logs, and the tray gets the end's message.
TEST_F(Meter, TheTrayMessageSaysWhenTheCallWasNotLogged)
{
    starten();
    EXPECT_EQ(c<QCheckBox>("protokoll")->isChecked(), form->anwendung().stand().protokoll);
    c<QCheckBox>("protokoll")->setChecked(false);
    EXPECT_FALSE(form->anwendung().stand().protokoll);
    form->StartClick();
    ticken(20);
    form->EndeClick();
    EXPECT_EQ(form->letztetraymeldung(), QString::fromUtf8("Gespräch beendet: 0:20, Kosten 0.12 DM, nicht protokolliert"));
}

// The title follows the call, the field is read-only while the clock writes it, and the
// menu's Ton reaches the application.
TEST_F(Meter, ARunningCallStandsInTheTitleAndTheUnitSoundCanBeMuted)
{
    starten();
    zellewaehlen(city, vormittag);
    EXPECT_EQ(form->windowTitle(), "Kostometer  V2.1");
    form->StartClick();
    ticken(35);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("0:35 \u00b7 0.12 DM \u2013 Kostometer  V2.1"));
    EXPECT_TRUE(c<QLineEdit>("dauer")->isReadOnly()) << "no cursor blinks during a call";
    form->EndeClick();
    EXPECT_EQ(form->windowTitle(), "Kostometer  V2.1");
    EXPECT_FALSE(c<QLineEdit>("dauer")->isReadOnly());

    QAction* tonaktion = nullptr;
    for (QAction* a : form->kontextmenue()->actions())
        if (a->objectName() == "ton")
            tonaktion = a;
    ASSERT_NE(tonaktion, nullptr);
    EXPECT_TRUE(tonaktion->isChecked());
    tonaktion->setChecked(false);
    EXPECT_FALSE(form->anwendung().einstellungen().ton);
}

}  // namespace

namespace {

// The log viewer opens beside the meter, once: while it is open the meter's buttons and
// keys go on working, so a running call is stopped from the meter; opened again, the one
// viewer comes to the front.
TEST_F(Meter, TheLogViewerStaysBesideTheMeterWhichTakesStopMeanwhile)
{
    starten();
    zellewaehlen(city, vormittag);
    form->StartClick();
    ticken(20);
    c<QToolButton>("protokollview")->click();
    Tprotokolldialog* viewer = form->protokolldialog();
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing waits for the viewer";

    aktivieren();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    // The accelerator presses the button for a moment; it clicks when it comes up again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !laeuft(); })) << "Alt+O stops the call";
    EXPECT_TRUE(viewer->isVisible());
    form->StartClick();
    ticken(10);
    c<QToolButton>("Ende")->click();
    EXPECT_FALSE(laeuft());

    viewer->showMinimized();
    c<QToolButton>("protokollview")->click();
    EXPECT_EQ(form->findChildren<Tprotokolldialog*>().size(), 1);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isMinimized());
    // Both calls are in the month the viewer shows once it is opened again.
    viewer->close();
    c<QToolButton>("protokollview")->click();
    EXPECT_EQ(viewer->modell().rowCount(), 2);
    viewer->close();
}

}  // namespace
