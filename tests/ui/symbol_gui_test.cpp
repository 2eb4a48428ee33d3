// The icons drawn at build time: every one has pictures, a size between two drawn ones
// is scaled, a screen of two device pixels to one gets the sharper picture, a disabled
// button greys its icon, and the window's icon offers its sizes to the desktop.
#include "ui/symbol.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

bool gemalt(const QPixmap& bild)
{
    const QImage pixel = bild.toImage();
    for (int y = 0; y < pixel.height(); ++y)
        for (int x = 0; x < pixel.width(); ++x)
            if (qAlpha(pixel.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(Symbol, EveryIconIsDrawnAtTheSizesTheWindowsAskFor)
{
    for (const char* name : {"start", "stop", "beenden", "protokoll", "neu", "bearbeiten", "loeschen", "auswahlweg",
                             "modem", "waehlen", "lampe_rot", "lampe_gruen", "drucken", "kostometer",
                             "kostometer-laeuft"}) {
        const QIcon icon = symbol(name);
        ASSERT_FALSE(icon.isNull()) << name;
        for (int groesse : {16, 17, 20, 22, 32, 40}) {
            const QPixmap bild = icon.pixmap(groesse);
            EXPECT_EQ(bild.size(), QSize(groesse, groesse)) << name << " " << groesse;
            EXPECT_TRUE(gemalt(bild)) << name << " " << groesse;
        }
    }
    EXPECT_TRUE(symbol("gibtsnicht").isNull());
}

TEST(Symbol, TwoDevicePixelsToOneGetThePictureOfTwiceTheSize)
{
    const QPixmap scharf = symbol("start").pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(scharf.size(), QSize(64, 64));
    EXPECT_EQ(scharf.devicePixelRatio(), 2.0);
    // Drawn at 64, not the 32 picture blown up: the two differ.
    const QImage gross = symbol("start").pixmap(64).toImage();
    const QImage aufgeblasen = symbol("start").pixmap(32).scaled(64, 64).toImage();
    EXPECT_EQ(scharf.toImage().convertToFormat(gross.format()), gross);
    EXPECT_NE(gross, aufgeblasen.convertToFormat(gross.format()));
}

TEST(Symbol, ADisabledIconIsGreyedAndTheWindowsIconOffersItsSizes)
{
    const QIcon icon = symbol("neu");  // green
    const QImage normal = icon.pixmap(22).toImage();
    const QImage grau = icon.pixmap(QSize(22, 22), QIcon::Disabled).toImage();
    ASSERT_EQ(grau.size(), normal.size());
    EXPECT_NE(grau.convertToFormat(normal.format()), normal);
    for (int y = 0; y < grau.height(); ++y)
        for (int x = 0; x < grau.width(); ++x) {
            const QRgb p = grau.pixel(x, y);
            EXPECT_LE(std::abs(qRed(p) - qGreen(p)) + std::abs(qGreen(p) - qBlue(p)), 6) << x << "," << y;
        }
    const QList<QSize> groessen = symbol("kostometer").availableSizes();
    EXPECT_TRUE(groessen.contains(QSize(16, 16)));
    EXPECT_TRUE(groessen.contains(QSize(64, 64)));
    EXPECT_FALSE(groessen.contains(QSize(17, 17)));  // a lamp's size, not a window icon's
}

}  // namespace
