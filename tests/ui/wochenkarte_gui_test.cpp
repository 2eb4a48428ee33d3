// The window "Wann ist es billig?": it paints the core's week map (colours follow the
// amounts, the present half hour framed), names the holidays, ranks the destinations,
// writes its PNG and CSV, and opens from the main window.
#include "meterfixture.h"
#include "ui/wochenkarte.h"

#include <QDateEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QDateTimeEdit>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <map>
#include <sys/stat.h>

namespace {

class Wochenkartetest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        for (const auto& [name, vorgabe] : {std::pair{"Oma", 2}, std::pair{"Firma", 4}}) {
            Tbucheintrag e;
            e.setzbemerkung(name);
            Tnummertarif t;
            telekomtarif(t, vorgabe);
            e.setztarif(t);
            buch.eintraganhaengen(e);
        }
    }
    // The map over an application without files that holds the book.
    std::unique_ptr<Twochenkarte> oeffnen(const QString& dauer)
    {
        Tanwendungsdienste dienste;
        dienste.uhr = &uhr;
        anwendung = std::make_unique<Tanwendung>(dienste);
        anwendung->telefonbuch() = buch;
        anwendung->listefuellen();
        anwendung->wochendauersetzen(dauer.toStdString());
        auto w = std::make_unique<Twochenkarte>(*anwendung);
        w->setzdateiwahl([this](const QString&, const QString& vorschlag, const QString&) {
            return QString::fromStdString((std::filesystem::path(verzeichnis.path().toStdString()) /
                                           QFileInfo(vorschlag).fileName().toStdString())
                                              .string());
        });
        return w;
    }
    // The colour inside a cell, away from the cheapest mark and the frames.
    static QColor zellenfarbe(const QImage& bild, const Tkartenfeld& k, int tag, int halbstunde)
    {
        const QRect r = k.zellenrechteck(tag, halbstunde);
        return bild.pixelColor(r.right() - 12, r.center().y());
    }
    QTemporaryDir verzeichnis;
    Tstelluhr uhr{{1996, 3, 4, 10, 10, 0, 0}};  // Monday 10:10
    Ttelefonbuch buch;
    std::unique_ptr<Tanwendung> anwendung;
};

TEST_F(Wochenkartetest, ColoursFollowTheAmountsAndTheHalfHourNowIsFramed)
{
    const auto w = oeffnen("5:30");
    auto* ziel = w->findChild<QComboBox*>("ziel");
    ASSERT_EQ(ziel->currentText(), "City") << "the default";
    ziel->setCurrentText("Fern");
    Tkartenfeld* k = w->kartenfeld();
    k->resize(k->sizeHint());
    const QImage bild = k->grab().toImage();
    // Fern for 5:30: 0.36 at night up to 3.48 in the morning.
    std::map<int64_t, QColor> farben;
    for (int d = 0; d < kartentage; ++d)
        for (int h = 0; h < halbstunden; ++h) {
            const auto& kosten = k->karte().zellen[size_t(d)][size_t(h)].kosten;
            ASSERT_TRUE(kosten);
            const QColor f = zellenfarbe(bild, *k, d, h);
            const auto [wo, neu] = farben.emplace(kosten->hundertstelpfennig, f);
            EXPECT_EQ(wo->second, f) << "equal amounts, equal colours: " << *kosten;
        }
    ASSERT_GE(farben.size(), 4u);
    std::optional<double> heller;
    for (const auto& [kosten, f] : farben) {
        if (heller)
            EXPECT_LT(f.lightnessF(), *heller) << "a dearer amount is darker: " << kosten;
        heller = f.lightnessF();
    }

    // Monday 10:10 lies in the half hour 10:00; its frame is drawn, a neighbour's is not.
    ASSERT_EQ(k->jetztzelle(), (Tkartenfeld::Tplatz{0, 20}));
    auto rahmen = [&](int tag, int halbstunde) {
        const QRect r = k->zellenrechteck(tag, halbstunde);
        return bild.pixelColor(r.center().x(), r.top() + 1);
    };
    EXPECT_EQ(rahmen(0, 20), jetztrahmenfarbe);
    EXPECT_NE(rahmen(0, 22), jetztrahmenfarbe);
    EXPECT_NE(rahmen(1, 20), jetztrahmenfarbe);

    // Another week has no present half hour.
    w->findChild<QDateEdit*>("woche")->setDate(QDate(1996, 3, 13));
    EXPECT_EQ(w->findChild<QDateEdit*>("woche")->date(), QDate(1996, 3, 11)) << "the Monday of the week";
    EXPECT_FALSE(k->jetztzelle());
}

TEST_F(Wochenkartetest, HolidaysByNameTheAmountForReadersAndTheCheapestStarts)
{
    const auto w = oeffnen("0:00");
    EXPECT_EQ(w->findChild<QLineEdit*>("dauer")->text(), "5:00") << "no duration kept: 5 minutes";
    Tkartenfeld* k = w->kartenfeld();
    // City, 5 minutes, at 10:00 on Monday: 4 units of 90 s; from 18:00 2 units of 150 s.
    EXPECT_EQ(w->findChild<QLabel*>("billigstertag")->text().toStdString(),
              "Mo 04.03.1996 18:00, 0.24 DM (0.24 DM weniger als jetzt)");

    w->findChild<QDateEdit*>("woche")->setDate(QDate(1996, 11, 20));
    // The holiday is charged as a Sunday: Freizeittarif at 10:00.
    EXPECT_EQ(k->zellentext(2, 20).toStdString(), "Mi 20.11. 10:00 (Bu\xC3\x9F- und Bettag): 0.24 DM, am billigsten");
    EXPECT_EQ(k->zellentext(1, 20).toStdString(), "Di 19.11. 10:00: 0.48 DM");
    k->setFocus();
    k->waehlen({1, 20});
    QTest::keyClick(k, Qt::Key_Right);
    ASSERT_EQ(k->gewaehlt(), (Tkartenfeld::Tplatz{2, 20}));
    // For a screen reader: the cell's own part, the day and the half hour as its headers.
    EXPECT_EQ(k->sprechtext(2, 20).toStdString(), "0,24 DM, am billigsten");
    EXPECT_EQ(k->tagname(2).toStdString(), "Mi 20.11., Bu\xC3\x9F- und Bettag");
    EXPECT_EQ(k->halbstundenname(20).toStdString(), "10:00");

    // The ranking at its moment: the zones of 1996 and both entries, cheapest first, then
    // under a heading row the zones of the tariff until 1995 without a rank.
    auto* rang = w->findChild<QTableWidget*>("rangliste");
    ASSERT_EQ(rang->rowCount(), zonenzahl + 2 + 1);
    EXPECT_EQ(rang->item(0, 0)->text(), "1");
    EXPECT_EQ(rang->item(0, 1)->text(), "City");
    EXPECT_EQ(rang->item(0, 4)->text(), "");
    w->findChild<QDateTimeEdit*>("zeitpunkt")->setDateTime(QDateTime(QDate(1996, 3, 9), QTime(12, 0)));
    EXPECT_EQ(rang->item(0, 1)->text(), "City");
    EXPECT_EQ(rang->item(0, 2)->text(), "Freizeittarif");
    EXPECT_EQ(rang->item(0, 3)->text(), "0.24");
    EXPECT_EQ(rang->item(1, 1)->text(), "Oma");
    EXPECT_EQ(rang->item(1, 4)->text(), "+0.60");
    EXPECT_EQ(rang->item(6, 0)->text(), "bis 1995");
    EXPECT_EQ(rang->columnSpan(6, 0), 6) << "a heading across the row";
    EXPECT_EQ(rang->item(7, 0)->text(), "") << "no rank";
    EXPECT_EQ(rang->item(7, 1)->text(), "Ort (bis 95)");
    EXPECT_EQ(rang->item(7, 3)->text(), "0.23");
    EXPECT_EQ(rang->item(7, 4)->text(), "") << "no rank, no difference";
}

// Both files are the user's alone and each is told where it went; the picture carries a
// title of destination, duration and week, drawn above the map and as its PNG title.
TEST_F(Wochenkartetest, PngAndCsvAreWrittenForTheUserAloneAndSaySo)
{
    const auto w = oeffnen("5:30");
    w->findChild<QComboBox*>("ziel")->setCurrentText("Fern");
    w->findChild<QDateEdit*>("woche")->setDate(QDate(1996, 12, 23));
    QTest::mouseClick(w->findChild<QPushButton*>("csv"), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton*>("png"), Qt::LeftButton);
    const std::filesystem::path ordner = verzeichnis.path().toStdString();
    for (const char* name : {"wochenkarte.csv", "wochenkarte.png"}) {
        struct stat s {};
        ASSERT_EQ(::stat((ordner / name).c_str(), &s), 0) << name;
        EXPECT_EQ(s.st_mode & 0777, 0600u) << name;
    }
    std::ifstream csv(ordner / "wochenkarte.csv", std::ios::binary);
    const std::string inhalt((std::istreambuf_iterator<char>(csv)), {});
    EXPECT_EQ(inhalt, kartencsv(w->kartenfeld()->karte()));
    const QImage bild(QString::fromStdString((ordner / "wochenkarte.png").string()));
    const QImage karte = w->kartenfeld()->grab().toImage();
    EXPECT_EQ(bild.width(), karte.width());
    ASSERT_GT(bild.height(), karte.height());
    EXPECT_EQ(bild.text("Title"), "Fern, Dauer 5:30, Woche vom 23.12.1996 bis 29.12.1996");
    const int titelhoehe = bild.height() - karte.height();
    EXPECT_EQ(bild.copy(0, titelhoehe, karte.width(), karte.height()).convertToFormat(QImage::Format_RGB32),
              karte.convertToFormat(QImage::Format_RGB32))
        << "the map below its title";
    int schrift = 0;
    const QRgb grund = bild.pixel(0, 0);
    for (int y = 0; y < titelhoehe; ++y)
        for (int x = 0; x < bild.width(); ++x)
            schrift += bild.pixel(x, y) != grund;
    EXPECT_GT(schrift, 100) << "the title is drawn";
    QStringList gesagt;
    for (QMessageBox* box : w->findChildren<QMessageBox*>("gespeichert"))
        gesagt << box->text();
    gesagt.sort();
    EXPECT_EQ(gesagt, (QStringList{QString::fromUtf8("Die Beträge der Wochenkarte stehen in der Datei %1.")
                                       .arg(QString::fromStdString((ordner / "wochenkarte.csv").string())),
                                   QString::fromUtf8("Die Wochenkarte steht in der Datei %1.")
                                       .arg(QString::fromStdString((ordner / "wochenkarte.png").string()))}));
}

// The map fits the screen, whatever its size and scale (this test also runs at a scale of
// 2): what does not fit scrolls, the ranking goes below the map in a narrow window, and
// the buttons stay in sight. Escape closes it.
TEST_F(Wochenkartetest, FitsTheScreenAndEscapeClosesIt)
{
    const auto w = oeffnen("5:30");
    w->show();
    QApplication::processEvents();
    const QRect verfuegbar = w->screen()->availableGeometry();
    EXPECT_LE(w->width(), verfuegbar.width());
    EXPECT_LE(w->height(), verfuegbar.height());
    EXPECT_LE(w->minimumSizeHint().width(), 400);
    EXPECT_LE(w->minimumSizeHint().height(), 300);
    for (const char* name : {"png", "csv", "schliessen"}) {
        auto* knopf = w->findChild<QPushButton*>(name);
        EXPECT_TRUE(w->rect().contains(QRect(knopf->mapTo(w.get(), QPoint(0, 0)), knopf->size()))) << name;
    }
    auto* rang = w->findChild<QWidget*>("rechtsteil");
    auto* karte = w->kartenfeld();
    auto* rollen = w->findChild<QScrollArea*>("rollbereich");
    if (karte->height() > rollen->viewport()->height()) {
        EXPECT_GT(rollen->verticalScrollBar()->maximum(), 0) << "what does not fit scrolls";
    }
    // 800 wide: the map and the ranking side by side do not fit, so the ranking is below.
    w->resize(800, 560);
    QApplication::processEvents();
    EXPECT_GE(rang->y(), karte->geometry().bottom());
    w->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_GT(rang->x(), karte->geometry().right()) << "beside the map when there is room";

    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    w->findChild<QLineEdit*>("dauer")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// On a dark palette the holiday names and the legend's marks take light colours.
TEST_F(Wochenkartetest, DarkPaletteKeepsHolidaysAndLegendMarksVisible)
{
    QPalette dunkel;
    dunkel.setColor(QPalette::Window, QColor(40, 40, 40));
    dunkel.setColor(QPalette::WindowText, QColor(230, 230, 230));
    const auto w = oeffnen("5:30");
    w->setPalette(dunkel);
    w->findChild<QDateEdit*>("woche")->setDate(QDate(1996, 12, 23));
    Tkartenfeld* k = w->kartenfeld();
    k->resize(k->sizeHint());
    const QImage bild = k->grab().toImage();
    auto hell = [](QColor c) { return c.lightness() >= 128; };
    EXPECT_TRUE(hell(feiertagsfarbe(k->palette())));
    EXPECT_TRUE(hell(legendenrahmenfarbe(k->palette())));
    EXPECT_FALSE(hell(feiertagsfarbe(QPalette(Qt::white))));
    // Some pixel of the holiday's name above Christmas Day (Wednesday) is light.
    int helle = 0;
    const QRect kopf = k->zellenrechteck(2, 0).adjusted(0, -30, 0, -k->zellenrechteck(2, 0).height());
    for (int y = kopf.top() + 14; y < kopf.bottom(); ++y)
        for (int x = kopf.left(); x < kopf.right(); ++x)
            helle += bild.pixelColor(x, y).red() > 180 && bild.pixelColor(x, y).green() < 200;
    EXPECT_GT(helle, 5) << "the holiday's name in a light red";
}

using Hauptfenster = Meterfixture;

// The map's duration is its own: 5:00 at first, not the main window's field, which holds
// the last call's length; what the user types there is kept for the next run.
TEST_F(Hauptfenster, TheContextMenuOpensTheWeekMapWithItsOwnDuration)
{
    starten();
    form->findChild<QLineEdit*>("dauer")->setText("12");
    QAction* a = form->kontextmenue()->findChild<QAction*>("wochenkarte");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
    a->trigger();
    auto* w = form->findChild<Twochenkarte*>("wochenkarte");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    auto* dauer = w->findChild<QLineEdit*>("dauer");
    EXPECT_EQ(dauer->text(), "5:00");
    dauer->selectAll();
    QTest::keyClicks(dauer, "7:30");
    ASSERT_EQ(dauer->text(), "7:30");
    form->findChild<QLineEdit*>("dauer")->setText("3");
    a->trigger();
    EXPECT_EQ(form->findChildren<Twochenkarte*>().size(), 1u) << "one window, brought up again";
    EXPECT_EQ(dauer->text(), "7:30");
    c<QToolButton>("Beenden")->click();

    form.reset();
    starten();
    a = form->kontextmenue()->findChild<QAction*>("wochenkarte");
    a->trigger();
    EXPECT_EQ(form->findChild<Twochenkarte*>("wochenkarte")->findChild<QLineEdit*>("dauer")->text(), "7:30");
}

// The map observes the application: an entry deleted in the main window leaves the
// destinations and the ranking at once, one added joins them, while the map stays open.
TEST_F(Hauptfenster, TheOpenMapsRankingFollowsThePhoneBook)
{
    buchanlegen({bucheintrag("030 1234", "Oma", vorgabe(2)), bucheintrag("089 1", "Firma", vorgabe(4))});
    starten();
    form->kontextmenue()->findChild<QAction*>("wochenkarte")->trigger();
    auto* w = form->findChild<Twochenkarte*>("wochenkarte");
    ASSERT_NE(w, nullptr);
    auto* rangliste = w->findChild<QTableWidget*>("rangliste");
    auto* ziel = w->findChild<QComboBox*>("ziel");
    const auto zeigt = [&](const QString& name) {
        bool rang = false;
        for (int r = 0; r < rangliste->rowCount(); ++r)
            rang = rang || (rangliste->item(r, 1) && rangliste->item(r, 1)->text() == name);
        EXPECT_EQ(rang, ziel->findText(name) >= 0) << name.toStdString() << ": chooser and ranking agree";
        return rang;
    };
    ASSERT_TRUE(zeigt("Oma"));
    ASSERT_TRUE(zeigt("Firma"));
    ziel->setCurrentIndex(ziel->findText("Firma"));

    waehlen("Oma");
    boxbeantworten(QMessageBox::Yes);
    c<QToolButton>("loeschnummer")->click();
    ASSERT_EQ(form->telefonbuch().anzahl(), 1);
    EXPECT_FALSE(zeigt("Oma")) << "the deleted entry is gone from the open map";
    EXPECT_TRUE(zeigt("Firma"));
    EXPECT_EQ(ziel->currentText(), "Firma") << "the destination chosen stays";

    ASSERT_TRUE(anwendung->eintraghinzufuegen(bucheintrag("040 5", "Tante", vorgabe(2))));
    EXPECT_TRUE(zeigt("Tante")) << "an entry added joins it";
}

}  // namespace
