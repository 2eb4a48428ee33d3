#include "ui/symbol.h"

#include <QApplication>
#include <QDir>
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

// The sizes drawn of each icon, from the names of its pictures, "<name>-<size>.argb":
// square, their pixels premultiplied ARGB of 32 bits (tools/symbolbilder.cpp).
const std::map<QString, std::vector<int>>& verzeichnis()
{
    static const std::map<QString, std::vector<int>> bilder = [] {
        std::map<QString, std::vector<int>> m;
        for (const QString& datei : QDir(QStringLiteral(":/kostometer/symbole")).entryList(QDir::Files)) {
            const qsizetype strich = datei.lastIndexOf(u'-');
            bool zahl = false;
            const int groesse = datei.mid(strich + 1).chopped(5).toInt(&zahl);
            if (strich > 0 && zahl && datei.endsWith(QLatin1String(".argb")))
                m[datei.left(strich)].push_back(groesse);
        }
        for (auto& [name, groessen] : m)
            std::sort(groessen.begin(), groessen.end());
        return m;
    }();
    return bilder;
}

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

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> alle;
        for (int g : groessen_)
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
