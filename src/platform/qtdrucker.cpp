#include "platform/qtdrucker.h"
#include "platform/qtext.h"
#include "util/cp1252.h"
#include <QFontDatabase>
#include <QPageSize>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

fs::path pdfdateiname(const fs::path& verzeichnis, const std::string& monat)
{
    std::string name = monat;
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '/' || b < 0x20 || b == 0x7F)
            c = '_';
    }
    return verzeichnis / fs::path(cp1252zuutf8("Protokoll " + name + ".pdf"));
}

namespace {

QString pfadtext(const fs::path& pfad)
{
    return QString::fromStdString(pfad.string());
}

}  // namespace

Tqtdrucker::Tqtdrucker(fs::path pdfverzeichnis, Ausgabe ausgabe)
    : pdfverzeichnis_(std::move(pdfverzeichnis)), ausgabe_(ausgabe)
{
}

Tqtdrucker::Tqtdrucker(QPrinter* drucker) : ausgabe_(Ausgabe::automatisch), drucker_(drucker)
{
}

void druckseiteeinrichten(QPrinter& drucker)
{
    drucker.setPageSize(QPageSize(QPageSize::A4));
    drucker.setPageMargins(QMarginsF(druckrandmm, druckrandmm, druckrandmm, druckrandmm),
                           QPageLayout::Millimeter);
}

bool privatedatei(const fs::path& datei)
{
    const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    // An older file of that name had rights of its own.
    const bool gut = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return gut;
}

bool druckervorhanden()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

Tqtdrucker::~Tqtdrucker()
{
    if (maler_.isActive())
        abbrechen();
}

Tergebnis Tqtdrucker::beginnen()
{
    pdfdatei_.clear();
    seitenfehler_ = false;
    const bool fremd = drucker_ && !eigener_;
    bool pdf = false;
    if (!fremd) {
        pdf = ausgabe_ == Ausgabe::pdf || !druckervorhanden();
        eigener_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        drucker_ = eigener_.get();
        drucker_->setDocName(cp1252zuqstring("Protokoll " + monat_));
        druckseiteeinrichten(*drucker_);
        if (pdf) {
            pdfdatei_ = gewaehlt_.empty() ? pdfdateiname(pdfverzeichnis_, monat_) : gewaehlt_;
            drucker_->setOutputFormat(QPrinter::PdfFormat);
            drucker_->setOutputFileName(pfadtext(pdfdatei_));
        }
    }
    if ((pdf && !privatedatei(pdfdatei_)) || !maler_.begin(drucker_)) {
        std::string grund = pdf ? QString("Die Datei %1 kann nicht geschrieben werden.")
                                      .arg(pfadtext(pdfdatei_)).toStdString()
                                : std::string("Der Druckauftrag kann nicht gestartet werden.");
        pdfdatei_.clear();
        return Tergebnis::fehler(std::move(grund));
    }
    // The job's own font, in which the first heading is printed.
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(druckpunkte);
    maler_.setFont(schrift);
    return {};
}

void Tqtdrucker::textzeichnen(int x, int y, const std::string& text)
{
    if (!maler_.isActive())
        return;
    maler_.drawText(x, y + maler_.fontMetrics().ascent(), cp1252zuqstring(text));
}

int Tqtdrucker::textbreite(const std::string& text)
{
    const QString t = cp1252zuqstring(text);
    if (maler_.isActive())
        return maler_.fontMetrics().horizontalAdvance(t);
    return drucker_ ? QFontMetrics(maler_.font(), drucker_).horizontalAdvance(t) : 0;
}

int Tqtdrucker::texthoehe(const std::string&)
{
    if (maler_.isActive())
        return maler_.fontMetrics().height();
    return drucker_ ? QFontMetrics(maler_.font(), drucker_).height() : 0;
}

int Tqtdrucker::seitenhoehe()
{
    return drucker_ ? drucker_->height() : 0;
}

int Tqtdrucker::seitenbreite()
{
    return drucker_ ? drucker_->width() : 0;
}

void Tqtdrucker::neueseite()
{
    if (maler_.isActive() && !drucker_->newPage())
        seitenfehler_ = true;
}

void Tqtdrucker::schriftfest()
{
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    schrift.setPointSize(druckpunkte);
    maler_.setFont(schrift);
}

Twert<std::string> Tqtdrucker::beenden()
{
    if (!maler_.isActive())
        return Twert<std::string>::fehler("Der Druckauftrag wurde nicht gestartet.");
    const bool beendet = maler_.end();
    std::error_code fc;
    const bool fehlt = !pdfdatei_.empty() && fs::file_size(pdfdatei_, fc) == 0;
    if (!beendet || seitenfehler_ || drucker_->printerState() == QPrinter::Error || fehlt || fc) {
        if (pdfdatei_.empty())
            return Twert<std::string>::fehler("Der Druckauftrag ist fehlgeschlagen.");
        const std::string grund =
            QString("Die Datei %1 kann nicht geschrieben werden.").arg(pfadtext(pdfdatei_)).toStdString();
        fs::remove(pdfdatei_, fc);
        return Twert<std::string>::fehler(grund);
    }
    if (pdfdatei_.empty())
        return std::string();
    return QString("Es ist kein Drucker eingerichtet. Das Protokoll steht in der Datei %1.")
        .arg(pfadtext(pdfdatei_)).toStdString();
}

void Tqtdrucker::abbrechen()
{
    if (maler_.isActive()) {
        drucker_->abort();
        // A PDF job cannot be aborted; its half-written file goes below.
        if (maler_.isActive())
            maler_.end();
    }
    if (!pdfdatei_.empty()) {
        std::error_code fc;
        fs::remove(pdfdatei_, fc);
        pdfdatei_.clear();
    }
}

Tdruckerfabrik qtdruckerfabrik(fs::path pdfverzeichnis)
{
    return [verzeichnis = std::move(pdfverzeichnis)]() -> std::unique_ptr<Tdruckflaeche> {
        return std::make_unique<Tqtdrucker>(verzeichnis);
    };
}
