// The window "Wann ist es billig?": it paints the core's week map (colours follow the
// amounts, the present half hour framed), names the holidays, ranks the destinations,
// writes its PNG and CSV, and opens from the main window.
#include "meterfixture.h"
#include "ui/wochenkarte.h"

#include <QDateEdit>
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
    std::unique_ptr<Twochenkarte> oeffnen(const QString& dauer)
    {
        auto w = std::make_unique<Twochenkarte>(uhr, buch, dauer);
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
};

TEST_F(Wochenkartetest, ColoursFollowTheAmountsAndTheHalfHourNowIsFramed)
{
    const auto w = oeffnen("5:30");
    auto* ziel = w->findChild<QComboBox*>("ziel");
    ASSERT_EQ(ziel->currentText(), "City 96") << "the default";
    ziel->setCurrentText("Fern 96");
    Tkartenfeld* k = w->kartenfeld();
    k->resize(k->sizeHint());
    const QImage bild = k->grab().toImage();
    // Fern 96 for 5:30: 0.36 at night up to 3.48 in the morning.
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
    EXPECT_EQ(w->findChild<QLineEdit*>("dauer")->text(), "5") << "no duration typed: 5 minutes";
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

    // The ranking at its moment: the zones and both entries, cheapest first.
    auto* rang = w->findChild<QTableWidget*>("rangliste");
    ASSERT_EQ(rang->rowCount(), zonenzahl + 2);
    EXPECT_EQ(rang->item(0, 1)->text(), "Ort (bis 95)");
    EXPECT_EQ(rang->item(0, 4)->text(), "");
    w->findChild<QDateTimeEdit*>("zeitpunkt")->setDateTime(QDateTime(QDate(1996, 3, 9), QTime(12, 0)));
    EXPECT_EQ(rang->item(1, 1)->text(), "City 96");
    EXPECT_EQ(rang->item(1, 2)->text(), "Freizeittarif");
    EXPECT_EQ(rang->item(1, 3)->text(), "0.24");
    EXPECT_EQ(rang->item(1, 4)->text(), "+0.01");
}

TEST_F(Wochenkartetest, PngAndCsvAreWrittenForTheUserAlone)
{
    const auto w = oeffnen("5:30");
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
    EXPECT_EQ(bild.size(), w->kartenfeld()->size());
}

using Hauptfenster = Meterfixture;

TEST_F(Hauptfenster, TheContextMenuOpensTheWeekMapWithTheTypedDuration)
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
    EXPECT_EQ(w->findChild<QLineEdit*>("dauer")->text(), "12");
    form->findChild<QLineEdit*>("dauer")->setText("3");
    a->trigger();
    EXPECT_EQ(form->findChildren<Twochenkarte*>().size(), 1u) << "one window, brought up again";
    EXPECT_EQ(w->findChild<QLineEdit*>("dauer")->text(), "3");
}

}  // namespace
