#include "ui/tproto.h"
#include "calllog/druck.h"
#include "calllog/protokollansicht.h"
#include "app/qtdrucker.h"
#include "ui/tablist.h"
#include "app/qtext.h"
#include <QByteArray>
#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStringDecoder>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const titel = "Protokoll";

// Messages and paths may come as UTF-8 or as Windows-1252 bytes.
QString meldungtext(const std::string& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ergebnis = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? cp1252zuqstring(text) : ergebnis;
}

void zeileaufnehmen(std::string zeile, QStringList& zeilen)
{
    if (!zeile.empty() && zeile.back() == '\r')
        zeile.pop_back();
    if (zeile.empty())
        return;
    zeilen.append(cp1252zuqstring(zeileumformen(std::move(zeile))));
}

// The lines of a month file, shown as the list holds them; false when the file could
// not be opened or read, with the lines read up to the error.
bool monatlesen(const fs::path& datei, QStringList& zeilen)
{
    // Non-blocking so that a FIFO of a month's name cannot hang the viewer.
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool gelesen = true;
    std::string rest;
    std::vector<char> puffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            gelesen = false;
            break;
        }
        if (n == 0)
            break;
        rest.append(puffer.data(), static_cast<size_t>(n));
        size_t anfang = 0;
        for (size_t lf; (lf = rest.find('\n', anfang)) != std::string::npos; anfang = lf + 1)
            zeileaufnehmen(rest.substr(anfang, lf - anfang), zeilen);
        rest.erase(0, anfang);
    }
    ::close(fd);
    if (gelesen && !rest.empty())
        zeileaufnehmen(std::move(rest), zeilen);
    return gelesen;
}

QIcon druckersymbol()
{
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.setPen(Qt::black);
    maler.setBrush(Qt::white);
    maler.drawRect(4, 1, 7, 5);  // paper going in
    maler.setBrush(QColor(192, 192, 192));
    maler.drawRect(1, 6, 13, 6);  // body
    maler.setBrush(Qt::white);
    maler.drawRect(4, 10, 7, 4);  // paper coming out
    maler.setPen(Qt::NoPen);
    maler.setBrush(QColor(0, 160, 0));
    maler.drawRect(11, 8, 2, 1);  // power lamp
    return QIcon(bild);
}

}  // namespace

Tprotokolldialog::Tprotokolldialog(Tkontext& kontext, QWidget* parent)
    : QDialog(parent), kontext_(kontext)
{
    setObjectName("protokolldialog");
    setWindowTitle(titel);
    setModal(true);
    setFixedSize(608, 274);
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(8);
    schrift.setBold(true);
    setFont(schrift);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 608, 274);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(4, 4, 600, 266);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(2);

    protokolle = new QComboBox(Panel2);
    protokolle->setObjectName("protokolle");
    protokolle->setGeometry(8, 8, 261, 21);
    protokolle->setEditable(false);

    // Made before the list so that it lies behind it.
    Shape1 = new QFrame(Panel2);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(12, 36, 581, 225);
    QPalette schatten = Shape1->palette();
    schatten.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(schatten);
    Shape1->setAutoFillBackground(true);

    protokollliste = new TTabListBox(Panel2);
    protokollliste->setObjectName("protokollliste");
    protokollliste->setGeometry(8, 32, 581, 225);
    protokollliste->setFrameShape(QFrame::NoFrame);
    protokollliste->setzzeilenhoehe(13);
    protokollliste->SetTabPercentages("15, 26, 37, 48, 57, 65");

    druckmonat = new QPushButton(druckersymbol(), "&Monat drucken", Panel2);
    druckmonat->setObjectName("druckmonat");
    druckmonat->setGeometry(352, 4, 129, 25);
    druckmonat->setAutoDefault(false);

    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "&Schließen",
                            Panel2);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(488, 4, 101, 25);
    OKBtn->setAutoDefault(false);

    connect(protokolle, &QComboBox::activated, this, &Tprotokolldialog::protokolleChange);
    connect(druckmonat, &QPushButton::clicked, this, &Tprotokolldialog::druckmonatClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);
}

void Tprotokolldialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    if (!ereignis->spontaneous())
        FormShow();
}

void Tprotokolldialog::hideEvent(QHideEvent* ereignis)
{
    QDialog::hideEvent(ereignis);
    if (!ereignis->spontaneous())
        FormHide();
}

void Tprotokolldialog::FormShow()
{
    protokolle->clear();
    for (const Tmonatsdatei& monat : monatsdateienlisten(kontext_.pfade.programmverzeichnis)) {
        const std::string& pfad = monat.datei.native();
        protokolle->addItem(cp1252zuqstring(monat.anzeige),
                            QByteArray(pfad.data(), static_cast<qsizetype>(pfad.size())));
    }
    const Tzeitpunkt jetzt = kontext_.uhr->jetzt();
    const QString aktuell = cp1252zuqstring(monatstext(jetzt.monat, jetzt.jahr));
    int auswahl = 0;
    for (int i = 0; i < protokolle->count(); ++i) {
        // Only a to z count without case, as the month names were compared.
        bool gleich = protokolle->itemText(i).size() == aktuell.size();
        for (qsizetype k = 0; gleich && k < aktuell.size(); ++k) {
            QChar a = protokolle->itemText(i)[k];
            QChar b = aktuell[k];
            if (a >= u'A' && a <= u'Z')
                a = QChar(a.unicode() + 32);
            if (b >= u'A' && b <= u'Z')
                b = QChar(b.unicode() + 32);
            gleich = a == b;
        }
        if (gleich)
            auswahl = i;
    }
    protokolle->setCurrentIndex(protokolle->count() > 0 ? auswahl : -1);
    druckmonat->setEnabled(protokolle->count() > 0);
    protokolleChange();
}

void Tprotokolldialog::protokolleChange()
{
    protokollliste->setUpdatesEnabled(false);
    protokollliste->clear();
    const int i = protokolle->currentIndex();
    if (i < 0) {
        protokollliste->setUpdatesEnabled(true);
        return;
    }
    const QByteArray roh = protokolle->itemData(i).toByteArray();
    const fs::path datei(std::string(roh.constData(), static_cast<size_t>(roh.size())));
    QStringList zeilen;
    const bool gelesen = monatlesen(datei, zeilen);
    protokollliste->addItems(zeilen);
    protokollliste->setUpdatesEnabled(true);
    if (!gelesen)
        fehlermelden(QString("Die Datei %1 kann nicht gelesen werden.")
                         .arg(meldungtext(datei.native())));
}

void Tprotokolldialog::FormHide()
{
    protokolle->clear();
    protokollliste->clear();
}

void Tprotokolldialog::druckmonatClick()
{
    if (protokolle->count() == 0)
        return;
    druckmonat->setEnabled(false);
    const std::string monat = qstringzucp1252(protokolle->currentText());
    std::vector<std::string> zeilen;
    zeilen.reserve(static_cast<size_t>(protokollliste->count()));
    for (int i = 0; i < protokollliste->count(); ++i)
        zeilen.push_back(qstringzucp1252(protokollliste->item(i)->text()));

    std::string fehler;
    std::string hinweis;
    bool gedruckt = false;
    std::unique_ptr<Tdruckflaeche> drucker = kontext_.drucker ? kontext_.drucker() : nullptr;
    if (!drucker) {
        fehler = "Es ist kein Drucker eingerichtet.";
    } else {
        if (auto* qt = dynamic_cast<Tqtdrucker*>(drucker.get())) {
            qt->setzmonat(monat);
            qt->setzspalten(protokollliste->tabprozente());
        }
        gedruckt = monatdrucken(*drucker, monat, zeilen, fehler, hinweis);
    }
    // The job is finished or abandoned before the user is told about it.
    drucker.reset();
    if (!gedruckt)
        fehlermelden(fehler.empty() ? QString("Der Druckauftrag ist fehlgeschlagen.")
                                    : meldungtext(fehler));
    else if (!hinweis.empty())
        QMessageBox::information(this, titel, meldungtext(hinweis));
    druckmonat->setEnabled(protokolle->count() > 0);
}

void Tprotokolldialog::fehlermelden(const QString& text)
{
    QMessageBox::critical(this, titel, text);
}
