// Renders the meter's SVG icons into pictures of the sizes the windows ask for, and the
// resource file that lists them, so that the program draws no SVG at its start:
//   symbolbilder <outdir> <icon.svg>...  ->  <outdir>/symbole/<name>-<size>.argb, their list
//   <outdir>/symbole/verzeichnis (a line of "<name> <size> <size>..." each), <outdir>/symbole.qrc
// A picture is its pixels as they are in memory, premultiplied ARGB of 32 bits (the
// resource compiler packs them): no image reader is needed to show it, and Qt's image
// readers would load every image format plugin of the system for the first picture.
// The sizes: the buttons' 16, 22 and 32 pixels and the lamps' 17, each also at twice
// the size for a screen of two device pixels to one. Other sizes (the tray's) are the
// next larger one scaled down.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QDir>
#include <QSvgRenderer>
#include <cstdio>

namespace {

constexpr int groessen[] = {16, 17, 22, 32, 34, 44, 64};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: symbolbilder <outdir> <icon.svg>...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir aus(QString::fromLocal8Bit(argv[1]));
    if (!aus.mkpath("symbole")) {
        std::fprintf(stderr, "symbolbilder: cannot make %s/symbole\n", argv[1]);
        return 1;
    }
    QByteArray liste = "<RCC>\n  <qresource prefix=\"/kostometer\">\n    <file>symbole/verzeichnis</file>\n";
    QByteArray verzeichnis;
    for (int i = 2; i < argc; ++i) {
        const QString datei = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(datei);
        if (!svg.isValid()) {
            std::fprintf(stderr, "symbolbilder: %s is no SVG image\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(datei).completeBaseName();
        verzeichnis += name.toUtf8();
        for (int g : groessen) {
            verzeichnis += ' ' + QByteArray::number(g);
            QImage bild(g, g, QImage::Format_ARGB32_Premultiplied);
            bild.fill(Qt::transparent);
            QPainter maler(&bild);
            svg.render(&maler);
            maler.end();
            const QString teil = QStringLiteral("symbole/%1-%2.argb").arg(name).arg(g);
            QSaveFile roh(aus.filePath(teil));
            const auto* pixel = reinterpret_cast<const char*>(bild.constBits());
            if (!roh.open(QIODevice::WriteOnly) || roh.write(pixel, bild.sizeInBytes()) != bild.sizeInBytes() ||
                !roh.commit()) {
                std::fprintf(stderr, "symbolbilder: cannot write %s\n", qPrintable(aus.filePath(teil)));
                return 1;
            }
            liste += "    <file>" + teil.toUtf8() + "</file>\n";
        }
        verzeichnis += '\n';
    }
    liste += "  </qresource>\n</RCC>\n";
    QSaveFile index(aus.filePath("symbole/verzeichnis"));
    if (!index.open(QIODevice::WriteOnly) || index.write(verzeichnis) != verzeichnis.size() || !index.commit()) {
        std::fprintf(stderr, "symbolbilder: cannot write %s\n", qPrintable(aus.filePath("symbole/verzeichnis")));
        return 1;
    }
    QSaveFile qrc(aus.filePath("symbole.qrc"));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(liste) != liste.size() || !qrc.commit()) {
        std::fprintf(stderr, "symbolbilder: cannot write %s\n", qPrintable(aus.filePath("symbole.qrc")));
        return 1;
    }
    return 0;
}
