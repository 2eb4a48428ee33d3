/*
 * Draws the printout with one QPainter, either on a printer made here or on one the caller owns.
 * beginnen picks the target and starts the painter, the text and page methods draw, and beenden or
 * abbrechen ends the job. When the target is a PDF file, the printer writes to a temporary file
 * held by ersetzung_, and only a beenden without errors puts it in place. pdfdatei_ is empty for a
 * real printer, and the later steps tell the two cases apart by that.
 */
#include "platform/qtdrucker.h"
#include "platform/qtext.h"
#include <QFile>
#include <QFontDatabase>
#include <QPaintEngine>
#include <QPageSize>
#include <QPrinterInfo>
#include <sys/stat.h>

namespace fs = std::filesystem;

fs::path pdfdateiname(const fs::path& verzeichnis, const std::string& monat)
{
    std::string name = monat;
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        // A month "03/2024" gives "Protokoll 03_2024.pdf". Bytes of multi-byte UTF-8 characters
        // pass unchanged; as a signed char they would be negative and count as below 0x20.
        if (b == '/' || b < 0x20 || b == 0x7F)
            c = '_';
    }
    return verzeichnis / fs::path("Protokoll " + name + ".pdf");
}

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
    // On A4, 210 by 297 mm, this leaves 180 by 267 mm for the text.
    drucker.setPageMargins(QMarginsF(druckrandmm, druckrandmm, druckrandmm, druckrandmm),
                           QPageLayout::Millimeter);
}

bool druckervorhanden()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

Tqtdrucker::~Tqtdrucker()
{
    // A job that was neither ended nor aborted is dropped, so no partial PDF takes the place of
    // the chosen file.
    if (maler_.isActive())
        abbrechen();
}

namespace {

// A printer that writes a PDF file: the print dialog's "print to file"; not the preview,
// which draws pictures of the pages.
bool drucktindatei(QPrinter& drucker)
{
    const QPaintEngine* maschine = drucker.paintEngine();
    return drucker.outputFormat() == QPrinter::PdfFormat && !drucker.outputFileName().isEmpty() &&
           !(maschine && maschine->type() == QPaintEngine::Picture);
}

}  // namespace

Tergebnis Tqtdrucker::beginnen()
{
    pdfdatei_.clear();
    ersetzung_.reset();
    seitenfehler_ = false;
    // drucker_ alone does not tell whose printer it is: after a first job it also points to our
    // own, and then eigener_ is set and a fresh printer is made.
    const bool fremd = drucker_ && !eigener_;
    if (fremd) {
        if (drucktindatei(*drucker_))
            pdfdatei_ = fs::path(QFile::encodeName(drucker_->outputFileName()).toStdString());
    } else {
        eigener_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        drucker_ = eigener_.get();
        drucker_->setDocName(utf8zuqstring("Protokoll " + monat_));
        druckseiteeinrichten(*drucker_);
        if (ausgabe_ == Ausgabe::pdf || !druckervorhanden()) {
            // A file the user chose wins over the name derived from the month.
            pdfdatei_ = gewaehlt_.empty() ? pdfdateiname(pdfverzeichnis_, monat_) : gewaehlt_;
            drucker_->setOutputFormat(QPrinter::PdfFormat);
        }
    }
    if (!pdfdatei_.empty()) {
        // The printer writes a temporary file beside the chosen one, which takes its place
        // only when the printout is complete.
        ersetzung_ = std::make_unique<Tersetzung>(pdfdatei_, Trechte::privat);
        if (!ersetzung_->ergebnis()) {
            const std::string grund = schreibfehlertext(pdfdatei_, ersetzung_->ergebnis().grund());
            ersetzung_.reset();
            pdfdatei_.clear();
            return Tergebnis::fehler(grund);
        }
        drucker_->setOutputFileName(QFile::decodeName(ersetzung_->temp().c_str()));
    }
    if (!maler_.begin(drucker_)) {
        // The text is built before dateiloslassen, which clears pdfdatei_.
        std::string grund = !pdfdatei_.empty() ? schreibfehlertext(pdfdatei_, "")
                                               : std::string("Der Druckauftrag kann nicht gestartet werden.");
        dateiloslassen();
        return Tergebnis::fehler(std::move(grund));
    }
    // The job's own font, in which the first heading is printed.
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(druckpunkte);
    maler_.setFont(schrift);
    return {};
}

// Called on every way out of a PDF job: after a failed start, after beenden and after abbrechen.
// Without a PDF file it has nothing to undo.
void Tqtdrucker::dateiloslassen()
{
    // A printer of the caller's gets its own file name back.
    if (!pdfdatei_.empty() && drucker_ && !eigener_)
        drucker_->setOutputFileName(QFile::decodeName(pdfdatei_.c_str()));
    ersetzung_.reset();
    pdfdatei_.clear();
}

void Tqtdrucker::textzeichnen(int x, int y, const std::string& text)
{
    if (!maler_.isActive())
        return;
    // Callers give the top edge of the line, while drawText wants the baseline: y 100 with an
    // ascent of 30 draws at 130.
    maler_.drawText(x, y + maler_.fontMetrics().ascent(), utf8zuqstring(text));
}

int Tqtdrucker::textbreite(const std::string& text)
{
    const QString t = utf8zuqstring(text);
    if (maler_.isActive())
        return maler_.fontMetrics().horizontalAdvance(t);
    // Outside a job the text is measured at the printer's resolution with the painter's current
    // font; without a printer the width is 0.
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
    // The interface returns nothing here, so a failed page change is remembered and makes beenden
    // report the whole job as failed.
    if (maler_.isActive() && !drucker_->newPage())
        seitenfehler_ = true;
}

void Tqtdrucker::schriftfest()
{
    // Needs a running job, since a QPainter that is not active takes no font; beginnen sets the
    // heading font again for the next job.
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    schrift.setPointSize(druckpunkte);
    maler_.setFont(schrift);
}

Twert<std::string> Tqtdrucker::beenden()
{
    if (!maler_.isActive())
        return Twert<std::string>::fehler("Der Druckauftrag wurde nicht gestartet.");
    const bool beendet = maler_.end();
    // Read only after end(), which finishes the output, so that errors from the last writes count
    // too.
    const bool fehlerhaft = !beendet || seitenfehler_ || drucker_->printerState() == QPrinter::Error;
    if (pdfdatei_.empty()) {
        if (fehlerhaft)
            return Twert<std::string>::fehler("Der Druckauftrag ist fehlgeschlagen.");
        return std::string();
    }
    // Copied because dateiloslassen clears pdfdatei_, and the messages below still need the path.
    const fs::path datei = pdfdatei_;
    struct stat st {};
    Tergebnis geschrieben;
    // An empty file counts as a failure even when Qt reported none; abschliessen is then not
    // called and the temporary file is given up.
    if (fehlerhaft || ::fstat(ersetzung_->fd(), &st) != 0 || st.st_size == 0)
        geschrieben = Tergebnis::fehler("");
    else
        geschrieben = ersetzung_->abschliessen();
    const bool eigenedatei = eigener_ != nullptr;
    dateiloslassen();
    if (!geschrieben)
        return Twert<std::string>::fehler(schreibfehlertext(datei, geschrieben.grund()));
    // An empty text means success with nothing to tell the user; only a PDF file from our own
    // printer is announced by its path.
    if (!eigenedatei)
        return std::string();
    return QString("Es ist kein Drucker eingerichtet. Das Protokoll steht in der Datei %1.")
        .arg(QFile::decodeName(datei.c_str())).toStdString();
}

void Tqtdrucker::abbrechen()
{
    if (maler_.isActive()) {
        drucker_->abort();
        // A PDF job cannot be aborted; what it wrote goes with its temporary file.
        if (maler_.isActive())
            maler_.end();
    }
    dateiloslassen();
}

Tdruckerfabrik qtdruckerfabrik(fs::path pdfverzeichnis)
{
    // The folder is copied into each new Tqtdrucker, so the factory can be called repeatedly.
    return [verzeichnis = std::move(pdfverzeichnis)]() -> std::unique_ptr<Tdruckflaeche> {
        return std::make_unique<Tqtdrucker>(verzeichnis);
    };
}
