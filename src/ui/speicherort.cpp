#include "ui/speicherort.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "anwendung/anwendung.h"
#include "platform/qtext.h"
#include "util/cp1252.h"

namespace {

// The kind of a file, as the settings name it: its extension in small letters.
QString artvon(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

}  // namespace

QString Tspeicherorte::dokumente()
{
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !ordner.isEmpty() && QDir(ordner).exists() ? ordner : QDir::homePath();
}

QString Tspeicherorte::vorschlag(const QString& name) const
{
    const QString art = artvon(name);
    QString ordner;
    if (const auto it = ordner_.find(art); it != ordner_.end())
        ordner = it->second;
    else if (anwendung_)
        ordner = utf8zuqstring(anwendung_->speicherordner(art.toStdString()));
    // A folder that has gone since is no start.
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = dokumente();
    return QDir(ordner).filePath(name);
}

void Tspeicherorte::gewaehlt(const QString& datei)
{
    const QString art = artvon(datei);
    const QString ordner = QFileInfo(datei).absolutePath();
    ordner_[art] = ordner;
    // Kept between runs when the settings' character set can hold the path.
    const std::string gespeichert = qstringzuutf8(ordner);
    if (anwendung_ && cp1252darstellbar(gespeichert))
        anwendung_->speicherordnersetzen(art.toStdString(), gespeichert);
}

QString Tspeicherorte::fragen(QWidget* eltern, const QString& titel, const QString& name, const QString& filter,
                              const Tfrage& frage)
{
    const QString start = vorschlag(name);
    const QString datei = frage ? frage(titel, start, filter) : QFileDialog::getSaveFileName(eltern, titel, start, filter);
    if (!datei.isEmpty())
        gewaehlt(datei);
    return datei;
}
