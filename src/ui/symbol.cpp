#include "ui/symbol.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// The sizes drawn of each icon, from the list beside the pictures "<name>-<size>.argb":
// square, their pixels premultiplied ARGB of 32 bits (tools/symbolbilder.cpp).
const std::map<QString, std::vector<int>>& verzeichnis()
{
    static const std::map<QString, std::vector<int>> bilder = [] {
        std::map<QString, std::vector<int>> m;
        const QByteArray liste = QResource(QStringLiteral(":/kostometer/symbole/verzeichnis")).uncompressedData();
        for (const QByteArray& zeile : liste.split('\n')) {
            const QList<QByteArray> teile = zeile.split(' ');
            std::vector<int> groessen;
            for (qsizetype i = 1; i < teile.size(); ++i)
                if (const int g = teile[i].toInt(); g > 0)
                    groessen.push_back(g);
            std::sort(groessen.begin(), groessen.end());
            if (!teile[0].isEmpty() && !groessen.empty())
                m[QString::fromUtf8(teile[0])] = std::move(groessen);
        }
        return m;
    }();
    return bilder;
}

// Pictures up to this size are kept once drawn; a button asks for its icon at every paint.
constexpr int grosssymbol = 44;

// The sizes a window's icon is given to the desktop in (Qt sends each at the window's
// start); larger ones come from the icon theme's entry of the installed program.
constexpr int fenstersymbolgroessen[] = {16, 32, 64};

class Tsymbolmaschine final : public QIconEngine {
public:
    Tsymbolmaschine(QString name, std::vector<int> groessen) : name_(std::move(name)), groessen_(std::move(groessen)) {}

    QPixmap pixmap(const QSize& groesse, QIcon::Mode modus, QIcon::State) override
    {
        const int gewollt = std::max(groesse.width(), groesse.height());
        if (gewollt <= 0 || groessen_.empty())
            return {};
        const auto naechste = std::lower_bound(groessen_.begin(), groessen_.end(), gewollt);
        const int gezeichnet = naechste == groessen_.end() ? groessen_.back() : *naechste;
        const QString schluessel = QStringLiteral("kosto_symbol_%1_%2_%3_%4x%5")
                                       .arg(name_).arg(gezeichnet).arg(int(modus)).arg(groesse.width()).arg(groesse.height());
        QPixmap bild;
        if (QPixmapCache::find(schluessel, &bild))
            return bild;
        const QByteArray pixel =
            QResource(QStringLiteral(":/kostometer/symbole/%1-%2.argb").arg(name_).arg(gezeichnet)).uncompressedData();
        if (pixel.size() != qsizetype(gezeichnet) * gezeichnet * 4)
            return bild;
        bild = QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixel.constData()), gezeichnet, gezeichnet,
                                         QImage::Format_ARGB32_Premultiplied)
                                      .copy());
        if (gezeichnet != gewollt)
            bild = bild.scaled(groesse, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Disabled and selected look as the style draws them for any picture.
        if (modus != QIcon::Normal && qApp) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap anders = QApplication::style()->generatedIconPixmap(modus, bild, &option);
            if (!anders.isNull())
                bild = anders;
        }
        // The large ones are the window's icon, taken once by the window system.
        if (gezeichnet <= grosssymbol)
            QPixmapCache::insert(schluessel, bild);
        return bild;
    }

    void paint(QPainter* maler, const QRect& ort, QIcon::Mode modus, QIcon::State zustand) override
    {
        const qreal dpr = maler->device()->devicePixelRatio();
        QPixmap bild = pixmap(ort.size() * dpr, modus, zustand);
        bild.setDevicePixelRatio(dpr);
        maler->drawPixmap(ort.topLeft(), bild);
    }

    QSize actualSize(const QSize& groesse, QIcon::Mode, QIcon::State) override { return groesse; }

    // What the window system takes for a window's icon (xcb sends each of them).
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> alle;
        for (int g : fenstersymbolgroessen)
            if (std::binary_search(groessen_.begin(), groessen_.end(), g))
                alle.append(QSize(g, g));
        return alle;
    }

    QString key() const override { return QStringLiteral("kosto_symbol"); }
    QIconEngine* clone() const override { return new Tsymbolmaschine(name_, groessen_); }

private:
    QString name_;
    std::vector<int> groessen_;
};

}  // namespace

QIcon symbol(const char* name)
{
    // The pictures are a resource of this library, which the linker keeps only when asked.
    static const bool angemeldet = [] {
        Q_INIT_RESOURCE(symbole);
        return true;
    }();
    (void)angemeldet;
    const auto& bilder = verzeichnis();
    const auto gefunden = bilder.find(QString::fromLatin1(name));
    if (gefunden == bilder.end())
        return {};
    return QIcon(new Tsymbolmaschine(gefunden->first, gefunden->second));
}
