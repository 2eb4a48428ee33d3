/*
 * Runs the dialogs for a year's analysis and for the tariff comparison against small log files
 * written by the tests, and reads the results back from the widgets, which are found by their
 * object names. The analysis starts reading when it is constructed or when another year is chosen,
 * so a test has to let the event loop run, mostly through gelesenabwarten, before it looks at a
 * sum. The comparison is handed rows already parsed and can be checked at once. The clock is set
 * by hand, which keeps the estimate for the running month fixed. One group of tests uses three
 * months worked out by hand, another a year big enough to be caught while it is being read, and
 * the last lets both dialogs follow changes in the application.
 */
#include "stelluhr.h"
#include "testpfade.h"
#include "calllog/monatsdaten.h"
#include "phonebook/telefonbuch.h"
#include "tariff/telekomtarif.h"
#include "ui/auswertungsdialog.h"
#include "auswertungwarten.h"
#include "meterfixture.h"
#include "util/cp1252.h"
#include "ui/vergleichsdialog.h"
#include <QApplication>
#include <QAbstractAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Log lines end in CR LF, which is why the files are written in binary mode.
const std::string kopfzeile = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";

// March 1996 as the comparison's core test works it out by hand: Nah until 1995 comes
// to 1.15 DM, the R50 preset to 1.32 DM, logged are 1.06 DM and one "unb.".
const std::string maerz96 =
    kopfzeile +
    "04.M\xE4r.1996  10:00:00  10:01:01  00:01:01  0.46  0.46  Oma (030 1234)\r\n"
    "04.M\xE4r.1996  11:59:30  12:00:30  00:01:00  0.24  0.70   MODEM\r\n"
    "09.M\xE4r.1996  14:00:00  14:02:00  00:02:00  unb.  0.70\r\n"
    "11.M\xE4r.1996  23:59:00  00:01:00  00:02:00  0.36  1.06\r\n"
    "12.M\xE4r.1996  1?:00:00  kaputt\r\n";
// Under the same entry as March's first call, so the year has 12.00 + 0.46 = 12.46 DM for Oma out
// of 13.06 DM.
const std::string januar96 =
    kopfzeile + "10.Jan.1996  10:00:00  10:05:00  00:05:00  12.00  12.00  Oma (030 1234)\r\n";

// A folder with two months of 1996 and one of 1995. The file names are UTF-8, while the text
// inside has its umlauts as single bytes of code page 1252.
struct Auswertungfixture : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing is written without
        // a folder.
        ASSERT_TRUE(verzeichnis.isValid());
        pfad = fs::path(verzeichnis.path().toStdString());
        kontext.uhr = &uhr;
        kontext.pfade = testpfade(pfad);
        std::ofstream(pfad / "M\xC3\xA4rz.96", std::ios::binary) << maerz96;
        std::ofstream(pfad / "Januar.96", std::ios::binary) << januar96;
        std::ofstream(pfad / "Dezember.95", std::ios::binary)
            << kopfzeile + "05.Dez.1995  10:00:00  10:01:00  00:01:00  0.23  0.23\r\n";
    }
    // Searches the whole tree of children. A wrong name or a widget of another type gives a null
    // pointer, and the callers use the result unchecked.
    template <class T>
    T* teil(QWidget& fenster, const char* name)
    {
        return fenster.findChild<T*>(name);
    }
    // The application over the test's folder, started with its files there and the
    // monthly limit given.
    std::unique_ptr<Tanwendung> anwendung(Tbetrag grenze = {}) const
    {
        // The limit is set after the start. A default Tbetrag stands for no limit, and the chart
        // then has no line for it.
        auto a = std::make_unique<Tanwendung>(anwendungsdienste(kontext));
        a->starten();
        a->grenzesetzen(grenze);
        return a;
    }

    QTemporaryDir verzeichnis;
    fs::path pfad;
    // Noon on the 16th is 15.5 of March's 31 days, exactly half, so the estimate is twice what was
    // logged: 2 x 1.06 = 2.12 DM.
    Tstelluhr uhr{{1996, 3, 16, 12, 0, 0, 0}};
    // Holds a pointer to uhr and is declared after it, so the clock outlives it.
    Tkontext kontext;
};

TEST_F(Auswertungfixture, YearChartTablesEstimateAndLimit)
{
    // 1000 pfennig are the 10.00 DM of the label and of the chart's line. The application is
    // declared before the dialog that works on it and so is destroyed after it.
    const auto mitgrenze = anwendung(Tbetrag::pfennig(1000));
    Tauswertungsdialog fenster(*mitgrenze, 1996);
    gelesenabwarten(fenster);
    auto* jahre = teil<QComboBox>(fenster, "jahre");
    // The newest year comes first; index 1, chosen further down, is therefore 1995.
    ASSERT_EQ(jahre->count(), 2);
    EXPECT_EQ(jahre->itemText(0), "1996");
    EXPECT_EQ(jahre->itemText(1), "1995");
    EXPECT_EQ(jahre->currentText(), "1996");

    // Half of March gone, 1.06 DM so far.
    EXPECT_EQ(teil<QLabel>(fenster, "laufend")->text(),
              "März 1996 bisher: 1,06 DM – bei diesem Tempo bis zum Monatsende: 2,12 DM (Grenze 10,00 DM)");
    // The unreadable line is the one of 12 March with "1?:00:00"; the call without known cost is
    // the one logged as "unb.".
    EXPECT_EQ(teil<QLabel>(fenster, "hinweis")->text(),
              "1 Zeile nicht lesbar – 1 Gespräch ohne bekannte Kosten");

    auto* monate = teil<QTableWidget>(fenster, "monatstabelle");
    // There is a row for each month, with or without a file, so before sorting row 2 is March.
    ASSERT_EQ(monate->rowCount(), 12);
    EXPECT_EQ(monate->item(0, 0)->text(), "Januar");
    EXPECT_EQ(monate->item(0, 3)->text(), "12,00");
    // Four calls: the unreadable line is not counted, the "unb." one is.
    EXPECT_EQ(monate->item(2, 1)->text(), "4");
    // 61 + 60 + 120 + 120 = 361 seconds, shown as 6,0 minutes.
    EXPECT_EQ(monate->item(2, 2)->text(), "6,0");
    EXPECT_EQ(monate->item(2, 3)->text(), "1,06");
    EXPECT_EQ(monate->item(2, 4)->text(), "1");
    // Sorted by a click on the cost column: by the amount, not its text.
    monate->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(monate->item(0, 0)->text(), "Januar");
    // March moves up from row 2, past February, which has no file and no costs.
    EXPECT_EQ(monate->item(1, 0)->text(), "März");

    auto* nummern = teil<QTableWidget>(fenster, "nummerntabelle");
    ASSERT_GE(nummern->rowCount(), 1);
    EXPECT_EQ(nummern->item(0, 0)->text(), "Oma (030 1234)");
    // One call in January and one in March: the entry is summed over the year's files.
    EXPECT_EQ(nummern->item(0, 1)->text(), "2");
    EXPECT_EQ(nummern->item(0, 3)->text(), "12,46");  // 12.46 of 13.06 DM
    // 12.46 / 13.06 = 0.954. The "unb." call adds nothing to either amount.
    EXPECT_EQ(nummern->item(0, 4)->text(), "95,4 %");
    EXPECT_EQ(nummern->item(0, 5)->text(), "0");
    // The call the watch started without an entry is one of the calls without one.
    ASSERT_EQ(nummern->rowCount(), 2);
    EXPECT_EQ(nummern->item(1, 0)->text(), "ohne Eintrag");
    // The calls of 0.24 and 0.36 DM and the "unb." one, all of March; December's call belongs to
    // 1995.
    EXPECT_EQ(nummern->item(1, 1)->text(), "3");
    EXPECT_EQ(nummern->horizontalHeaderItem(5)->text(), "davon MODEM");
    EXPECT_EQ(nummern->item(1, 5)->text(), "1");

    QChart* chart = teil<QChartView>(fenster, "diagramm")->chart();
    ASSERT_EQ(chart->series().size(), 2);
    // The order of the series counts here: the bars first, then the limit. The cast gives null for
    // a series of another kind.
    auto* balken = qobject_cast<QBarSeries*>(chart->series()[0]);
    ASSERT_NE(balken, nullptr);
    ASSERT_EQ(balken->barSets()[0]->count(), 12);
    EXPECT_DOUBLE_EQ(balken->barSets()[0]->at(0), 12.0);
    EXPECT_DOUBLE_EQ(balken->barSets()[0]->at(2), 1.06);
    auto* grenze = qobject_cast<QLineSeries*>(chart->series()[1]);
    ASSERT_NE(grenze, nullptr);
    // Both ends of the line lie at the limit, so it runs level across the chart.
    EXPECT_DOUBLE_EQ(grenze->at(0).y(), 10.0);
    EXPECT_DOUBLE_EQ(grenze->at(1).y(), 10.0);

    // Another year: no running month; without a limit no line.
    jahre->setCurrentIndex(1);
    // Choosing a year starts a new reading; the label and the chart are looked at after it has
    // ended.
    gelesenabwarten(fenster);
    EXPECT_EQ(teil<QLabel>(fenster, "laufend")->text(), "Jahr 1995: 1 Gespräch, 1,0 Minuten, 0,23 DM");
    // Still two series, because this window's application keeps its limit when the year changes.
    EXPECT_EQ(teil<QChartView>(fenster, "diagramm")->chart()->series().size(), 2);
    const auto keinegrenze = anwendung();
    Tauswertungsdialog ohnegrenze(*keinegrenze, 1995);
    gelesenabwarten(ohnegrenze);
    EXPECT_EQ(teil<QChartView>(ohnegrenze, "diagramm")->chart()->series().size(), 1);

    // Shown and with its events handled first, so that the chart is laid out before it is saved as
    // a picture.
    fenster.show();
    QApplication::processEvents();
    // With this mask a file created in the ordinary way would get 0644. The 0600 expected below
    // must then come from the saving itself and not from a strict mask of the user running the
    // test. The mask holds for the whole process, hence the old one is kept.
    const mode_t maske = ::umask(022);
    ASSERT_TRUE(fenster.diagrammspeichern(pfad / "bild.png"));
    ::umask(maske);
    // The first four bytes are enough to tell a PNG file by its signature.
    std::string anfang(4, '\0');
    std::ifstream(pfad / "bild.png", std::ios::binary).read(anfang.data(), 4);
    EXPECT_EQ(anfang, "\x89PNG");
    EXPECT_EQ(fs::status(pfad / "bild.png").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// On a dark theme the chart is dark as well, its texts light.
TEST_F(Auswertungfixture, TheChartTakesItsColoursFromThePalette)
{
    // The year is not waited for: the chart and its axes have to be there while the reading is
    // still going on.
    const auto a = anwendung(Tbetrag::pfennig(1000));
    Tauswertungsdialog fenster(*a, 1996);
    QPalette dunkel;
    for (auto rolle : {QPalette::Window, QPalette::Base})
        dunkel.setColor(rolle, QColor(35, 35, 35));
    dunkel.setColor(QPalette::WindowText, QColor(225, 225, 225));
    dunkel.setColor(QPalette::Text, QColor(225, 225, 225));
    // Set after the dialog was built and checked without running the event loop, so the chart must
    // take over the colours during this very call.
    fenster.setPalette(dunkel);
    QChart* chart = teil<QChartView>(fenster, "diagramm")->chart();
    EXPECT_EQ(chart->backgroundBrush().color(), QColor(35, 35, 35));
    EXPECT_EQ(chart->titleBrush().color(), QColor(225, 225, 225));
    for (QAbstractAxis* achse : chart->axes())
        EXPECT_EQ(achse->labelsColor(), QColor(225, 225, 225));
    fenster.show();
    QApplication::processEvents();
    // The colours set on the chart do not prove what is painted, so the drawn picture is examined
    // too.
    const QImage bild = teil<QChartView>(fenster, "diagramm")->grab().toImage();
    int hell = 0;
    // Every second pixel in both directions is a quarter of the picture, hence hell * 4 below.
    // With 400 x 300 pixels fewer than 3000 of the 30000 looked at may be bright. Some have to be
    // allowed, as the texts at 225 are above the threshold of 200.
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < bild.width(); x += 2)
            hell += bild.pixelColor(x, y).lightness() > 200;
    EXPECT_LT(hell * 4, bild.width() * bild.height() / 10) << "no white block";
}

// Compares the same month under two tariffs, one built in and one from the phone book, and checks
// the rows, the sums and the handling of a call without logged cost.
TEST_F(Auswertungfixture, ComparisonUnderABuiltInZoneAndAPhoneBookEntry)
{
    Ttelefonbuch buch;
    Tbucheintrag oma;
    oma.setzbemerkung("Oma");
    oma.setznummer("030 1234");
    Tnummertarif r50;
    telekomtarif(r50, 2);
    oma.setztarif(r50);
    buch.eintraganhaengen(oma);
    // The book must be on disk before the application is started below, or its entry would be
    // missing from the choices.
    ASSERT_TRUE(buch.buchspeichern(kontext.pfade.telefonbuchdatei()));

    const auto a = anwendung();
    Tvergleichsdialog fenster(*a, "März 1996", monatsdatenlesen(maerz96));
    auto* tarife = teil<QComboBox>(fenster, "tarifwahl");
    // Oma's entry is the last of the eight, at index 7, after the tariffs that need no book.
    ASSERT_EQ(tarife->count(), 8);
    EXPECT_EQ(tarife->itemText(1), "Nah (bis 95)");
    EXPECT_EQ(tarife->itemText(3), "City") << "the zones by their one name";
    EXPECT_EQ(tarife->itemText(7), "Telefonbuch: Oma (030 1234)");

    tarife->setCurrentIndex(1);
    auto* tabelle = teil<QTableView>(fenster, "vergleichstabelle")->model();
    // Asks the model anew at each call, so after a change of tariff it gives the new costs.
    auto text = [tabelle](int r, int k) { return tabelle->index(r, k).data().toString(); };
    // The unreadable line has no row; the "unb." call has one.
    ASSERT_EQ(tabelle->rowCount(), 4);
    EXPECT_EQ(text(0, 4), "0,46");
    EXPECT_EQ(text(0, 5), "0,46");
    EXPECT_EQ(text(2, 4), "unb.");
    // Without a logged cost there is no difference, and the cell stays empty rather than showing
    // 0,00.
    EXPECT_EQ(text(2, 6), "");
    // The call over midnight is shown on the day it began.
    EXPECT_EQ(text(3, 0), "10.03.1996");
    // The first sum takes in the "unb." call, the second line leaves it out: 1.15 - 0.92 = 0.23 DM
    // is its new cost. The difference is new less logged, 0.92 - 1.06 = -0.14 DM.
    EXPECT_EQ(teil<QLabel>(fenster, "ergebnis")->text(),
              "Mit Nah (bis 95): 1,15 DM für 4 Gespräche.\nDie 3 Gespräche mit protokollierten Kosten: "
              "protokolliert 1,06 DM, neu 0,92 DM, Differenz -0,14 DM.");
    EXPECT_TRUE(teil<QLabel>(fenster, "hinweis")->text().contains("1 Zeile nicht lesbar"));

    tarife->setCurrentIndex(7);
    EXPECT_EQ(text(1, 5), "0,24");
    // A difference of nothing is written out, unlike the missing one of the "unb." call.
    EXPECT_EQ(text(1, 6), "0,00");
    EXPECT_EQ(teil<QLabel>(fenster, "ergebnis")->text(),
              "Mit Telefonbuch: Oma (030 1234): 1,32 DM für 4 Gespräche.\nDie 3 Gespräche mit protokollierten "
              "Kosten: protokolliert 1,06 DM, neu 0,96 DM, Differenz -0,10 DM.");
}

// A large year is read while the main window's timer goes on and the call it times moves
// on; the result is the one read at once, and Abbrechen stops the reading.
class Auswertunglesen : public Meterfixture {
protected:
    void SetUp() override
    {
        // Comes first, because the folder used below is taken from the context it sets up.
        Meterfixture::SetUp();
        daten = kontext.pfade.programmverzeichnis;
        const std::string kopf = kopfzeile;
        // Twelve months of 1996 of 25,000 calls each, about 20 MB in all; one month of 1995.
        for (int m = 1; m <= 12; ++m) {
            std::ofstream datei(daten / (langermonatsname(m) + ".96"), std::ios::binary);
            datei << kopf;
            // The days run from 10 to 27, which exist in any month, and the end agrees with the
            // duration. For i = 25 the line has day 17, 10:00:00 to 10:05:00, 0.35 DM, no MODEM
            // and "Eintrag 25".
            for (int i = 0; i < 25000; ++i)
                datei << 10 + i % 18 << "." << utf8zucp1252(kurzermonatsname(m)) << ".1996  10:00:00  10:0" << i % 10
                      << ":00  00:0" << i % 10 << ":00  0." << 10 + i % 90 << "  1.00"
                      << (i % 3 == 0 ? "   MODEM" : "") << "  Eintrag " << i % 97 << "\r\n";
        }
        std::ofstream(daten / "Mai.95", std::ios::binary)
            << kopf + "05.Mai.1995  10:00:00  10:01:00  00:01:00  0.23  0.23\r\n";
        // Listed after the files have been written; a test reads the year directly from this list
        // to have something to compare the dialog with.
        monate = monatelisten(daten, 1996);
    }

    fs::path daten;
    std::vector<Tmonat> monate;
};

TEST_F(Auswertunglesen, ALargeYearIsReadWhileTheCallGoesOn)
{
    starten();
    form->StartClick();
    ASSERT_TRUE(laeuft());
    // The window's own timer, quick so that it ticks many times while the year is read.
    form->zeitgeberuhr()->start(1);
    int ticks = 0;
    QStringList dauern;
    // Taken before the reading, since the ticks below move the clock on. The direct analysis is
    // given this moment, not the later one.
    const Tzeitpunkt beginn = uhr.jetzt();
    Tauswertungsdialog fenster(*anwendung, 1996, form.get());
    // Notes the duration shown whenever it has changed, then puts the clock on by a second so that
    // a later tick has something new to show. Ticks after the reading prove nothing and are passed
    // over. With the dialog as context the connection ends with it, before the variables captured
    // by reference are gone.
    QObject::connect(form->zeitgeberuhr(), &QTimer::timeout, &fenster, [&] {
        if (!fenster.liest())
            return;
        ++ticks;
        if (dauern.isEmpty() || dauern.back() != dauer())
            dauern << dauer();
        uhr.vorstellensekunden(1);
    });
    EXPECT_TRUE(fenster.liest());
    // The dialog itself is never shown in this test, so isVisible would be false; isVisibleTo asks
    // whether the row would appear along with it.
    EXPECT_TRUE(fenster.findChild<QWidget*>("lesezeile")->isVisibleTo(&fenster));
    gelesenabwarten(fenster);
    form->zeitgeberuhr()->stop();

    EXPECT_GT(ticks, 0) << "the main window's timer stood still while the year was read";
    EXPECT_GE(dauern.size(), 2) << "the call's time did not move on";
    EXPECT_FALSE(fenster.findChild<QWidget*>("lesezeile")->isVisibleTo(&fenster));
    std::vector<fs::path> nichtgelesen;
    // The same files read in one go on this thread, as the measure for the result put together in
    // the background.
    const Tjahresauswertung sofort = jahrauswerten(1996, monate, beginn, nichtgelesen);
    EXPECT_EQ(sofort.gesamt.anrufe, 12 * 25000);
    EXPECT_TRUE(fenster.auswertung() == sofort);
    EXPECT_EQ(fenster.findChild<QTableWidget*>("monatstabelle")->item(11, 1)->text(), "25000");
}

TEST_F(Auswertunglesen, AbbrechenStopsTheReading)
{
    // Pressed at the first news of the reading, before or after the year's end is reported.
    const auto beiersternachricht = [](Tauswertungsdialog& fenster) {
        auto* balken = fenster.findChild<QProgressBar*>("fortschritt");
        // A value of 0 is no progress and is ignored. The check of liest() keeps a later report
        // from pressing the button after the reading has stopped.
        QObject::connect(balken, &QProgressBar::valueChanged, &fenster, [&fenster](int wert) {
            if (wert > 0 && fenster.liest())
                fenster.findChild<QPushButton*>("abbrechen")->click();
        });
    };
    // The first year: nothing to go back to, the window closes.
    Tanwendung app(anwendungsdienste(kontext));
    {
        Tauswertungsdialog fenster(app, 1996);
        // Connected before the event loop first runs, so the first report is not missed.
        beiersternachricht(fenster);
        fenster.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fenster.liest(); }, 60000));
        QTest::qWait(20);  // a report of the stopped reading that comes late changes nothing
        EXPECT_FALSE(fenster.isVisible());
        EXPECT_EQ(fenster.result(), QDialog::Rejected);
        // Nothing of the months read up to then is kept.
        EXPECT_EQ(fenster.auswertung().gesamt.anrufe, 0);
    }
    // Another year chosen and given up: the year shown stays, and so does its choice.
    Tauswertungsdialog fenster(app, 1995);
    gelesenabwarten(fenster);
    ASSERT_EQ(fenster.auswertung().gesamt.anrufe, 1);
    // Connected after 1995 has been read; any earlier, it would have given up that reading too.
    beiersternachricht(fenster);
    fenster.show();
    auto* jahre = fenster.findChild<QComboBox*>("jahre");
    // The items carry the year as their data, so the choice does not depend on their order.
    jahre->setCurrentIndex(jahre->findData(1996));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fenster.liest(); }, 60000));
    QTest::qWait(20);
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(fenster.auswertung().jahr, 1995);
    EXPECT_EQ(fenster.auswertung().gesamt.anrufe, 1);
    EXPECT_EQ(jahre->currentText(), "1995");
    EXPECT_TRUE(fenster.findChild<QPushButton*>("png")->isEnabled());
    // Closed while it reads: the window waits for nothing.
    jahre->setCurrentIndex(jahre->findData(1996));
    EXPECT_TRUE(fenster.liest());
    fenster.close();
    // No event loop runs between the choice and this check: closing must end the reading on the
    // spot.
    EXPECT_FALSE(fenster.liest());
}

// The analysis and the comparison observe the application while they are open: a call
// logged joins the year and the month compared, the limit set anew is drawn, and the
// phone book's entries and the providers are the tariffs offered as they are now.
using Beobachtend = Meterfixture;

TEST_F(Beobachtend, AnalysisAndComparisonFollowTheLogTheLimitAndTheBook)
{
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(2))});
    dateischreiben(monatsdatei(), maerz96);
    starten();
    // Without this the call made below would not be logged, and neither dialog would have anything
    // to take in.
    c<QCheckBox>("protokoll")->setChecked(true);
    Tauswertungsdialog auswertung(*anwendung, 1996);
    gelesenabwarten(auswertung);
    ASSERT_EQ(auswertung.auswertung().gesamt.anrufe, 4);
    const auto monate = protokollmonate(*anwendung);
    ASSERT_EQ(monate.size(), 1u);
    // The month's file is given as well, where the earlier comparison had its rows alone; here a
    // call logged later has to join them.
    Tvergleichsdialog vergleich(*anwendung, "März 1996", monatsdatenlesen(maerz96), monate[0].datei);
    auto* tarife = vergleich.findChild<QComboBox*>("tarifwahl");
    ASSERT_EQ(tarife->count(), 8);
    tarife->setCurrentIndex(7);
    ASSERT_EQ(tarife->currentText(), "Telefonbuch: Oma (030 1234)");

    waehlen("Oma");
    form->StartClick();
    ticken(60);
    c<QToolButton>("Ende")->click();
    // Checked straight after the click: the new reading is started while the call is being ended,
    // not at some later event.
    EXPECT_TRUE(auswertung.liest()) << "the year shown is read anew";
    gelesenabwarten(auswertung);
    EXPECT_EQ(auswertung.auswertung().gesamt.anrufe, 5);
    EXPECT_EQ(vergleich.vergleich().neu.size(), 5u) << "the month compared took the call";
    EXPECT_EQ(tarife->currentText(), "Telefonbuch: Oma (030 1234)");

    anwendung->grenzesetzen(Tbetrag::pfennig(2000));
    // The amounts before it have changed with the new call, so the end of the text with the limit
    // is what is compared.
    EXPECT_TRUE(auswertung.findChild<QLabel*>("laufend")->text().endsWith("(Grenze 20,00 DM)"))
        << auswertung.findChild<QLabel*>("laufend")->text().toStdString();

    ASSERT_TRUE(anwendung->eintraghinzufuegen(bucheintrag("040 5", "Tante", vorgabe(2))));
    EXPECT_EQ(tarife->count(), 9);
    EXPECT_EQ(tarife->itemText(8), "Telefonbuch: Tante (040 5)");
    // Entry 1 is Oma, as the one left shows.
    ASSERT_TRUE(anwendung->eintragloeschen(1));
    EXPECT_EQ(tarife->count(), 8);
    EXPECT_EQ(tarife->itemText(7), "Telefonbuch: Tante (040 5)");
    // Tante has moved up to index 7, which Oma held. Keeping the index would have changed the
    // tariff compared without a word.
    EXPECT_EQ(tarife->currentIndex(), static_cast<int>(Ttarifzone::city) - 1)
        << "the entry compared went: back to the first choice";
}

}  // namespace
