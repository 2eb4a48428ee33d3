/*
 * Checks a list box that lays out tab-separated columns at stops given as percentages of its
 * width. Each test starts from the same shown list, 581 pixels wide with base 8 and six
 * percentages already set. The percentage text is turned into stops in dialog units, and these,
 * times base / 4, give the pixel positions where columns begin. The tests follow that path from
 * the text and the width to the stops, then to column positions, and at last to the ink in a
 * rendered image.
 */
#include "ui/tablist.h"
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString logstops = "15, 26, 37, 48, 57, 65";

// A shown parent, so that resizing the list delivers its resize events at once.
struct Tablistfixture : ::testing::Test {
    void SetUp() override
    {
        // The parent owns the list through Qt, so the plain pointer stays valid as long as traeger
        // lives and must not be deleted separately.
        traeger = std::make_unique<QWidget>();
        traeger->resize(800, 400);
        liste = new TTabListBox(traeger.get());
        liste->setGeometry(0, 0, 581, 225);
        liste->setzbasis(8);
        ASSERT_TRUE(liste->SetTabPercentages(logstops));
        traeger->show();
        QApplication::processEvents();
    }
    std::unique_ptr<QWidget> traeger;
    TTabListBox* liste = nullptr;
};

TEST_F(Tablistfixture, LogStopsOnTheViewerWidth)
{
    // 15 per cent of 581 is 87.15 pixels; at 8 / 4 = 2 pixels a unit that is 43.6, cut to 43.
    // Fractions are dropped, not rounded: 65 per cent gives 188.8 and 188.
    EXPECT_EQ(liste->tabstops(), (std::vector<int32_t>{43, 75, 107, 139, 165, 188}));
    EXPECT_EQ(liste->GetTabPercentages(), logstops);
    EXPECT_EQ(liste->property("TabPercentages").toString(), logstops);
}

TEST_F(Tablistfixture, FailedTextKeepsTheOldStops)
{
    struct Fall {
        const char* text;
        bool ordnung;  // out of range or order, else the conversion error
    };
    // Equal neighbours count as an order error, so stops must rise strictly; a missing comma or an
    // empty entry is a conversion error.
    const Fall faelle[] = {
        {"30, 20", true}, {"20, 20", true}, {"-5", true},      {"201", true},
        {"10 20, 30", false}, {"10,,20", false}, {"abc", false},
    };
    const std::vector<int32_t> vorher = liste->tabstops();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const Tergebnis e = liste->SetTabPercentages(fall.text);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.art<Ttabfehler>(), fall.ordnung ? Ttabfehler::ordnung : Ttabfehler::umwandlung);
        EXPECT_EQ(liste->tabstops(), vorher);
        EXPECT_EQ(liste->GetTabPercentages(), logstops);
    }
}

TEST_F(Tablistfixture, StopsFollowTheWidthOnly)
{
    liste->resize(400, 225);
    EXPECT_EQ(liste->tabstops(), (std::vector<int32_t>{30, 52, 74, 96, 114, 130}));

    // The counter shows whether stops were computed again, which equal values alone could not: a
    // new height adds nothing, a new width exactly one.
    const int berechnet = liste->tabstopberechnungen();
    liste->resize(400, 100);
    EXPECT_EQ(liste->tabstopberechnungen(), berechnet);

    liste->resize(581, 100);
    EXPECT_EQ(liste->tabstopberechnungen(), berechnet + 1);
    EXPECT_EQ(liste->tabstops(), (std::vector<int32_t>{43, 75, 107, 139, 165, 188}));
}

// Stops in pixels at base 8 and width 581: 86, 150, 214, 278, 330, 376.
TEST_F(Tablistfixture, ColumnsStartAtTheNextStopBeyondTheText)
{
    // The text must end between the first stop at 86 and the second at 150 in whatever font is
    // used, so its tab skips the first stop.
    const QFontMetrics metrik(liste->font());
    QString breit;
    while (metrik.horizontalAdvance(breit) <= 90)
        breit += u'x';
    ASSERT_LT(metrik.horizontalAdvance(breit), 150);

    struct Fall {
        QString zeile;
        std::vector<int> links;
    };
    const Fall faelle[] = {
        {"a\tb\tc", {0, 86, 150}},
        {"\t\tc", {0, 86, 150}},
        {breit + "\tb", {0, 150}},
        // Past the last stop the tabs fall on the default stops of 32 dialog units.
        {"\t\t\t\t\t\t\t\t", {0, 86, 150, 214, 278, 330, 376, 384, 448}},
        {"ohne Tabulator", {0}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.zeile.toStdString());
        EXPECT_EQ(liste->spaltenlinks(fall.zeile, metrik), fall.links);
    }
}

TEST_F(Tablistfixture, DefaultAndRepeatedStops)
{
    const QFontMetrics metrik(liste->font());
    // A lone 0 leaves no stops of its own, so tabs use the default 32 units, 64 pixels here.
    ASSERT_TRUE(liste->SetTabPercentages("0"));
    EXPECT_TRUE(liste->tabstops().empty());
    EXPECT_EQ(liste->GetTabPercentages(), "0");
    EXPECT_EQ(liste->spaltenlinks("\t\t", metrik), (std::vector<int>{0, 64, 128}));

    // One stop of 50 per cent of 400 pixels repeats every 200 pixels.
    liste->resize(400, 225);
    ASSERT_TRUE(liste->SetTabPercentages("50"));
    EXPECT_EQ(liste->tabstops(), (std::vector<int32_t>{100}));
    EXPECT_EQ(liste->spaltenlinks("a\tb\tc", metrik), (std::vector<int>{0, 200, 400}));
}

// Scans column by column, so the result is the leftmost dark x in rows y0 up to but not including
// y1, or -1 if there is none.
int ersterdunklerpunkt(const QImage& bild, int y0, int y1, int ab)
{
    for (int x = ab; x < bild.width(); ++x)
        for (int y = y0; y < y1; ++y)
            if (qGray(bild.pixel(x, y)) < 128)
                return x;
    return -1;
}

TEST_F(Tablistfixture, LinesAreDrawnWithTheirColumnsAtTheStops)
{
    liste->setzzeilenhoehe(13);
    liste->addItem("A\tH");
    liste->addItem("\t\tH");
    QApplication::processEvents();
    const QRect zeile1 = liste->zeilenrechteck(0);
    const QRect zeile2 = liste->zeilenrechteck(1);
    EXPECT_EQ(zeile1.height(), 13);
    EXPECT_EQ(zeile2.top(), zeile1.top() + 13);

    QImage bild(liste->viewport()->size(), QImage::Format_RGB32);
    bild.fill(Qt::white);
    liste->viewport()->render(&bild);
    const int ursprung = zeile1.left() + TTabListDelegate::textrand;
    // Past the first column's "A", the first ink is the "H" at the first stop.
    const int h1 = ersterdunklerpunkt(bild, zeile1.top(), zeile1.bottom() + 1, ursprung + 20);
    // The two pixels of tolerance leave room for the blank edge a font may put left of the letter.
    EXPECT_GE(h1, ursprung + 86);
    EXPECT_LE(h1, ursprung + 88);
    const int h2 = ersterdunklerpunkt(bild, zeile2.top(), zeile2.bottom() + 1, 0);
    EXPECT_GE(h2, ursprung + 150);
    EXPECT_LE(h2, ursprung + 152);
}

}  // namespace
