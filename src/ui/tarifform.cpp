#include "ui/tarifform.h"
#include "ui/symbol.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QRegularExpressionValidator>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QRadioButton>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/anrufquellen.h"
#include "platform/mitteilung.h"
#include "platform/modemmanager.h"
#include "platform/qtext.h"
#include "platform/waehlsteuerung.h"
#include "calllog/auswertung.h"
#include "calllog/protokoll.h"
#include "remote/fernbefehl.h"
#include "session/titel.h"
#include "util/cp1252.h"
#include "tariff/tariftabellen.h"
#include "ui/anbieterfenster.h"
#include "ui/fensterplatz.h"
#include "ui/gitterdelegat.h"
#include "ui/hint.h"
#include "ui/meldung.h"
#include "ui/nedittarif.h"
#include "ui/pruefer.h"
#include "ui/modemsetup.h"
#include "ui/traywaechter.h"
#include "ui/protokolldialog.h"
#include "ui/wochenkarte.h"
#include "ui/zugang.h"
#include "util/zeittext.h"

namespace {

const char* const dialuphinweis = "Mit diesem Schalter können Sie den Zielteil-@nehmer mit dem Modem direkt anwählen.";

constexpr int spaltenzahl = gitterspalten;
constexpr int zeilenzahl = gitterzeilen;
// The unit gauge: red for the part of the unit gone, lime for the rest, no text and no
// border. Painted by hand and opaque, so a step repaints only the bar itself.
class Tzeiger : public QProgressBar {
public:
    explicit Tzeiger(QWidget* parent) : QProgressBar(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setTextVisible(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int spanne = maximum() - minimum();
        const int rot = spanne > 0 ? static_cast<int>(static_cast<int64_t>(value() - minimum()) * width() / spanne) : 0;
        p.fillRect(QRect(0, 0, rot, height()), Qt::red);
        p.fillRect(QRect(rot, 0, width() - rot, height()), QColor(0, 255, 0));
    }
};

// The white field under the cost, framed black, or in the colour of the focus while the
// cost has it (ui/zugang.cpp). Painted by hand: a style sheet would bring Qt's style
// sheet engine into the start.
class Tkostengrund : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool fokus = property("kosto_fokus").toBool();
        const int breite = fokus ? 2 : 1;
        p.fillRect(rect(), fokus ? palette().color(QPalette::Highlight) : QColor(Qt::black));
        p.fillRect(rect().adjusted(breite, breite, -breite, -breite), Qt::white);
    }
};

// A widget filled with one colour, without a style sheet.
void einfarbig(QWidget* w, QPalette::ColorRole rolle, const QColor& farbe)
{
    QPalette p = w->palette();
    p.setColor(rolle, farbe);
    w->setPalette(p);
}

QPixmap lampe(const char* name)
{
    return symbol(name).pixmap(17, 17);
}

QString hinweis(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

namespace {

// The application's dial-out on the window's port, its lock and its dial tone.
class Twahladapter final : public Twaehler {
public:
    explicit Twahladapter(Twahlsteuerung& wahl) : wahl_(wahl) {}
    bool aktiv() const override { return wahl_.aktiv(); }
    Tergebnis waehlen(const std::string& geraet, const Twahlauftrag& auftrag) override
    {
        return wahl_.waehlen(geraet, auftrag);
    }
    void auflegen() override { wahl_.auflegen(); }
    std::string zustandstext() const override { return wahl_.zustandstext().toStdString(); }
    std::optional<bool> eigenerdcd(const std::string& geraet) const override { return wahl_.eigenerdcd(geraet); }

private:
    Twahlsteuerung& wahl_;
};

}  // namespace

Tanwendungsdienste anwendungsdienste(const Tkontext& k)
{
    Tanwendungsdienste d;
    d.uhr = k.uhr;
    d.seriell = k.seriell;
    d.quellen = k.quellen;
    d.ersteinstanz = k.ersteinstanz;
    d.dateien.datenordner = k.pfade.programmverzeichnis;
    if (!k.pfade.programmverzeichnis.empty())
        d.dateien.telefonbuchdatei = k.pfade.telefonbuchdatei();
    if (!k.pfade.windowsverzeichnis.empty())
        d.dateien.profildatei = k.pfade.profildatei();
    if (!k.pfade.programmverzeichnis.empty()) {
        d.dateien.anbieterdatei = k.pfade.anbieterdatei();
        d.dateien.zonendatei = k.pfade.zonendatei();
    }
    return d;
}

Ttarifform::Ttarifform(Tkontext& kontext, Tanwendung& anwendung, QWidget* parent)
    : QWidget(parent), kontext_(kontext), anwendung_(anwendung), speicherorte_(&anwendung_)
{
    setObjectName("tarifform");
    zugangeinrichten();  // before the controls, so that they get their interfaces at once
    setWindowTitle(QString::fromStdString(titeltexte(kontext_.ersteinstanz, false, {}, {}).fenster));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont systemschrift("Liberation Sans");
    systemschrift.setStyleHint(QFont::SansSerif);
    systemschrift.setPixelSize(13);
    setFont(systemschrift);
    setFixedSize(fensterbreite, fensterhoehe);
    steuerelementeanlegen();
    HHint1 = new THHint(this);

    zeitgeber = new QTimer(this);
    zeitgeber->setObjectName("zeitgeber");
    zeitgeber->setInterval(zeitgeberintervall);
    connect(zeitgeber, &QTimer::timeout, this, &Ttarifform::zeitgeberTimer);
    zeitgeber->start();

    // The dial-out with its dial tone; the window shows its state and passes on presses.
    wahl_ = new Twahlsteuerung(*kontext_.uhr, [this](const std::string& name) { kontext_.tonspielen(name); },
                               kontext_.sperrordner, this);
    waehler_ = std::make_unique<Twahladapter>(*wahl_);
    anwendung_.waehlersetzen(waehler_.get());
    connect(wahl_, &Twahlsteuerung::zustandgeaendert, this, [this] {
        dialupzeigen();
        // The status line, the title, the tray and Stop follow the dial-out's state.
        anwendung_.zustandaktualisieren();
    });
    connect(wahl_, &Twahlsteuerung::beendet, this, [this](const QString& meldung) {
        mitteilen(QString::fromUtf8("Anwählen fehlgeschlagen"), meldung);
        wahlmelden(meldung);
    });
    // Calls of a softphone or a phone's modem; only the first instance lets them start calls.
    if (kontext_.ersteinstanz)
        anrufquellen_ = new Tanrufquellen(
            [this](Tanrufquelle quelle, const Tanrufmeldung& meldung) {
                minimiertmelden();
                anwendung_.anrufmelden(quelle, meldung);
            },
            [this](Tanrufquelle quelle, const std::optional<Tquellenstand>& stand) {
                anwendung_.quellenstand(quelle, stand);
            },
            this);
    // Whatever changes the application (this window, the line, a source, the remote
    // control) is painted once the action has completed.
    beobachtung_ = anwendung_.beobachten({Taenderung::gespraech, Taenderung::einstellungen}, [this](Taenderung art) {
        if (art == Taenderung::einstellungen)
            schalterzeigen();
        else if (!imaufbau_)
            malen();
    });
    tarifformzugang(this);  // what a screen reader learns of the window
}

// The sources go first: none may tell the application of a call while it is taken down.
Ttarifform::~Ttarifform()
{
    beobachtung_.ende();
    delete anrufquellen_;
}

void Ttarifform::schalterzeigen()
{
    // The menus' switches show the settings, however they were changed.
    const Teinstellungen& e = anwendung_.einstellungen();
    for (QAction* a : tonaktionen_)
        if (a->isChecked() != e.ton)
            a->setChecked(e.ton);
    if (traymeldungaktion_ && traymeldungaktion_->isChecked() != e.traymeldung) {
        const QSignalBlocker sperre(traymeldungaktion_);
        traymeldungaktion_->setChecked(e.traymeldung);
    }
}

void Ttarifform::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A minimized window is not refreshed, also while a remote command acts.
    if (event->type() == QEvent::WindowStateChange)
        minimiertmelden();
}

void Ttarifform::quelleneinstellen()
{
    if (anrufquellen_)
        anrufquellen_->einstellen(anwendung_.anrufquellen(), anwendung_.einstellungen().modem.softphone);
}

void Ttarifform::quellenmeldungzeigen(const QString& text)
{
    letztequellenmeldung_ = text;
    ++quellenmeldungen_;
    std::fprintf(stderr, "kostometer: %s\n", text.toUtf8().constData());  // no C++ stream at the start
    // The tray and the notifications take it with the other messages; without either, a
    // box that waits for nobody, a new message in the old one's place.
    if (trayda() || kontext_.mitteilung)
        return;
    if (!quellenbox_) {
        quellenbox_ = new QMessageBox(QMessageBox::Information, "Kostometer", text, QMessageBox::Ok, this);
        quellenbox_->setObjectName("quellenhinweis");
        quellenbox_->setModal(false);
        quellenbox_->setAttribute(Qt::WA_DeleteOnClose);
    }
    quellenbox_->setText(text);
    if (!imbeenden_)
        quellenbox_->show();
}

Tprotokolldialog* Ttarifform::protokolldialog()
{
    if (!protokolldialog_) {
        protokolldialog_ = new Tprotokolldialog(kontext_, anwendung_, this);
        protokolldialog_->setzspeicherorte(&speicherorte_);
    }
    return protokolldialog_;
}

void Ttarifform::monatsgrenzeClick()
{
    // A text read as every amount is: "0,30" and "0.30" alike, whatever the locale says.
    QInputDialog dialog(this);
    dialog.setObjectName("monatsgrenze");
    dialog.setWindowTitle("Monatsgrenze");
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QString::fromUtf8("Grenze der Kosten eines Monats in DM (0 für keine):"));
    dialog.setTextValue(QString::fromStdString(betragtext(anwendung_.grenze())));
    if (auto* feld = dialog.findChild<QLineEdit*>()) {
        feld->setValidator(new Tbetragpruefer(feld));
        feld->setAccessibleName("Monatsgrenze in DM");
    }
    if (dialog.exec() == QDialog::Accepted)
        anwendung_.grenzesetzen(dialog.textValue().toStdString());
}

Tnedittarif* Ttarifform::nedittarif()
{
    if (!nedittarif_)
        nedittarif_ = new Tnedittarif(this);
    return nedittarif_;
}

Tanbieterfenster* Ttarifform::anbieterfenster()
{
    if (!anbieterfenster_) {
        anbieterfenster_ = new Tanbieterfenster(anwendung_, this);
    }
    return anbieterfenster_;
}

void Ttarifform::anbieterfensterClick()
{
    // One window beside the meter: opened again, it comes to the front as it is.
    Tanbieterfenster* f = anbieterfenster();
    f->auffrischen();
    f->show();
    f->raise();
    f->activateWindow();
}

void Ttarifform::anbieterChange()
{
    minimiertmelden();
    anwendung_.anbieterwaehlen(std::max(0, anbieter->currentIndex()));
}

void Ttarifform::anbieterzeigen()
{
    if (!anbietergefuellt_ || gezeigteanbieter_ != anwendung_.anbieterstand()) {
        anbietergefuellt_ = true;
        gezeigteanbieter_ = anwendung_.anbieterstand();
        const QSignalBlocker sperre(anbieter);
        anbieter->clear();
        anbieter->addItem(QString::fromLatin1(telekomname));
        for (const Tanbieter& a : anwendung_.anbieter())
            anbieter->addItem(cp1252zuqstring(anbietertext(a)));
    }
    if (anbieter->currentIndex() != anwendung_.stand().anbieter) {
        const QSignalBlocker sperre(anbieter);
        anbieter->setCurrentIndex(anwendung_.stand().anbieter);
    }
    if (anwendung_.stand().zonefrage > 0 && !zonefragend_) {
        zonefragend_ = true;
        QTimer::singleShot(0, this, &Ttarifform::zonefragen);
    }
}

void Ttarifform::zonefragen()
{
    const int position = anwendung_.stand().zonefrage;
    const Tanbieter* a = anwendung_.gewaehlteranbieter();
    if (position <= 0 || !a) {
        zonefragend_ = false;
        return;
    }
    // Asked once: the answer is kept beside the phone book.
    QStringList zonen;
    for (const Ttarifzone z : anbieterzonen)
        zonen << QString::fromLatin1(zonenname(z));
    bool ok = false;
    const QString antwort = QInputDialog::getItem(
        this, QString::fromUtf8("Zone des Eintrags"),
        QString::fromUtf8("%1 rechnet nach Zonen ab. In welcher Zone liegt „%2“?")
            .arg(cp1252zuqstring(anbietertext(*a)), cp1252zuqstring(anwendung_.telefonbuch().eintrag(position).protokolltext())),
        zonen, 0, false, &ok);
    zonefragend_ = false;
    if (position != anwendung_.stand().zonefrage) {
        malen();  // the choice changed meanwhile; its own question comes
        return;
    }
    if (!ok) {
        anwendung_.zonefrageablehnen();
        return;
    }
    const Tergebnis e = anwendung_.eintragszonesetzen(position, anbieterzonen[std::max<qsizetype>(0, zonen.indexOf(antwort))]);
    if (!e)
        fehlermelden(kontext_.pfade.zonendatei(), e.grund());
}

Tmodemsetup* Ttarifform::modemsetup()
{
    if (!modemsetup_)
        modemsetup_ = new Tmodemsetup(this);
    return modemsetup_;
}

void Ttarifform::steuerelementeanlegen()
{
    auto rahmen = [this](const char* name, QRect ort, QFrame::Shadow schatten) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameStyle(QFrame::Panel | schatten);
        f->setLineWidth(1);
        f->setGeometry(ort);
        return f;
    };
    auto knopf = [this](const char* name, QRect ort, const QString& text, const char* bild) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setGeometry(ort);
        b->setText(text);
        if (bild)
            b->setIcon(symbol(bild));
        return b;
    };

    frame3d = rahmen("frame3d", {4, 4, 481, 297}, QFrame::Sunken);
    dauerrahmen = rahmen("dauerrahmen", {8, 8, 121, 121}, QFrame::Raised);

    dauerlabel = new QLabel(QString::fromUtf8("Gesprächs&dauer:"), this);
    dauerlabel->setObjectName("dauerlabel");
    dauerlabel->move(12, 12);
    dauerlabel->adjustSize();

    dauer = new QLineEdit("00:00", this);
    dauer->setObjectName("dauer");
    dauer->setGeometry(12, 28, 113, 41);
    dauer->setMaxLength(8);
    QFont dauerschrift("Liberation Sans");
    dauerschrift.setStyleHint(QFont::SansSerif);
    dauerschrift.setPixelSize(28);
    dauerschrift.setBold(true);
    dauer->setFont(dauerschrift);
    // The field covers its place, so the second's new text repaints the field alone.
    dauer->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(dauer, &QLineEdit::textChanged, this, &Ttarifform::dauerChange);

    zeigerrahmen = rahmen("zeigerrahmen", {12, 72, 113, 25}, QFrame::Sunken);
    verbleibend = new Tzeiger(zeigerrahmen);
    verbleibend->setObjectName("verbleibend");
    verbleibend->setGeometry(4, 4, 105, 17);
    verbleibend->setRange(0, 1000);
    verbleibend->setValue(0);
    verbleibend->setTextVisible(false);

    kostenlabel = new QLabel("Kosten:", this);
    kostenlabel->setObjectName("kostenlabel");
    kostenlabel->move(12, 106);
    kostenlabel->adjustSize();

    kostengrund = new Tkostengrund(this);
    kostengrund->setObjectName("kostengrund");
    kostengrund->setGeometry(64, 100, 61, 25);
    kostengrund->setAttribute(Qt::WA_OpaquePaintEvent);

    kostenfeld = new QLabel(this);
    kostenfeld->setObjectName("kostenfeld");
    kostenfeld->setGeometry(40, 105, 80, 19);
    kostenfeld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont kostenschrift("Liberation Sans");
    kostenschrift.setStyleHint(QFont::SansSerif);
    kostenschrift.setPixelSize(16);
    kostenschrift.setBold(true);
    kostenfeld->setFont(kostenschrift);
    einfarbig(kostenfeld, QPalette::WindowText, Qt::black);

    Start = knopf("Start", {132, 8, 101, 73}, "St&art", "start");
    Ende = knopf("Ende", {236, 8, 101, 73}, "St&op", "stop");
    for (auto* b : {Start, Ende}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
    }
    connect(Start, &QToolButton::clicked, this, &Ttarifform::StartClick);
    connect(Ende, &QToolButton::clicked, this, &Ttarifform::EndeClick);

    protokoll = new QCheckBox("&Protokoll", this);
    protokoll->setObjectName("protokoll");
    protokoll->setGeometry(248, 81, 77, 17);
    protokoll->setToolTip(hinweis("Sitzungsprotokoll: Eintrag in Protokoll-@liste aufnehmen und zusammenrechnen."));
    connect(protokoll, &QCheckBox::toggled, this, [this](bool an) { anwendung_.protokollsetzen(an); });

    protokollview = knopf("protokollview", {340, 8, 29, 41}, QString(), "protokoll");
    protokollview->setAutoRaise(true);
    protokollview->setIconSize(QSize(22, 22));
    protokollview->setToolTip(hinweis("Hinter diesem Schalter finden Sie das Protokoll@der bisher angefallenen Gebühren."));
    connect(protokollview, &QToolButton::clicked, this, &Ttarifform::protokollviewClick);

    Beenden = knopf("Beenden", {372, 8, 109, 41}, "B&eenden", "beenden");
    Beenden->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Beenden->setIconSize(QSize(22, 22));
    connect(Beenden, &QToolButton::clicked, this, &Ttarifform::BeendenClick);

    modemrahmen = rahmen("modemrahmen", {340, 52, 107, 41}, QFrame::Raised);
    modemgreen = new QLabel(this);
    modemgreen->setObjectName("modemgreen");
    modemgreen->setGeometry(344, 56, 17, 17);
    modemgreen->setPixmap(lampe("lampe_gruen"));
    modemred = new QLabel(this);
    modemred->setObjectName("modemred");
    modemred->setGeometry(344, 56, 17, 17);
    modemred->setPixmap(lampe("lampe_rot"));
    modemred->hide();

    const QString modemhinweis = hinweis("Modemüberwachung umschalten.@Die Leitung wird nur abgefragt, nie belegt.");
    modemhinweis_ = modemhinweis;
    modemonlinelabel = new QLabel("Verbindung", this);
    modemonlinelabel->setObjectName("modemonlinelabel");
    modemonlinelabel->setGeometry(364, 56, 73, 16);
    modemonlinelabel->setAutoFillBackground(true);
    modemonlinelabel->setToolTip(modemhinweis);
    lampesetzen(false);

    modemueberwachung = new QCheckBox(QString::fromUtf8("ü&berwachen"), this);
    modemueberwachung->setObjectName("modemueberwachung");
    modemueberwachung->setGeometry(346, 72, 97, 17);
    modemueberwachung->setToolTip(modemhinweis);
    connect(modemueberwachung, &QCheckBox::toggled, this, [this](bool an) {
        anwendung_.ueberwachungsetzen(an);
        quelleneinstellen();
    });

    modemsetupaufruf = knopf("modemsetupaufruf", {448, 51, 33, 42}, QString(), "modem");
    modemsetupaufruf->setCheckable(true);
    modemsetupaufruf->setAutoRaise(true);
    modemsetupaufruf->setToolTip(hinweis("Modem einstellen"));
    modemsetupaufruf->hide();
    connect(modemsetupaufruf, &QToolButton::clicked, this, &Ttarifform::modemsetupaufrufClick);

    Telefonnummer = new QComboBox(this);
    Telefonnummer->setObjectName("Telefonnummer");
    Telefonnummer->setGeometry(132, 100, 238, 24);  // leaves dialup its place beside it
    Telefonnummer->setEditable(false);
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen"));
    connect(Telefonnummer, &QComboBox::activated, this, &Ttarifform::TelefonnummerClick);

    dialup = knopf("dialup", {372, 100, 23, 24}, QString(), "waehlen");
    dialup->setCheckable(true);
    dialup->setAutoRaise(true);
    dialup->setEnabled(false);
    dialup->setToolTip(hinweis(dialuphinweis));
    connect(dialup, &QToolButton::clicked, this, &Ttarifform::dialupClick);

    auswahlweg = knopf("auswahlweg", {394, 100, 23, 24}, QString(), "auswahlweg");
    auswahlweg->setToolTip(hinweis("Mit diesem Schalter können Sie@die Telefonbuchauswahl entfernen und das@Kostenraster aktivieren."));
    editnummer = knopf("editnummer", {416, 100, 23, 24}, QString(), "bearbeiten");
    editnummer->setToolTip(hinweis("Telefonbucheintrag bearbeiten"));
    addnummer = knopf("addnummer", {438, 100, 23, 24}, QString(), "neu");
    addnummer->setToolTip(hinweis("Telefonbucheintrag hinzufügen"));
    loeschnummer = knopf("loeschnummer", {460, 100, 23, 24}, QString(), "loeschen");
    loeschnummer->setToolTip(hinweis("Telefonbucheintrag löschen"));
    for (auto* b : {auswahlweg, editnummer, addnummer, loeschnummer})
        b->setAutoRaise(true);
    auswahlweg->setEnabled(false);
    editnummer->setEnabled(false);
    loeschnummer->setEnabled(false);
    // The provider a call goes through: the Telekom, or one of the price lists imported.
    anbieterlabel = new QLabel("Anbieter:", this);
    anbieterlabel->setObjectName("anbieterlabel");
    anbieterlabel->setGeometry(12, 128, 116, 24);
    anbieter = new QComboBox(this);
    anbieter->setObjectName("anbieter");
    anbieter->setGeometry(132, 128, 238, 24);
    anbieter->setEditable(false);
    anbieterlabel->setBuddy(anbieter);
    connect(anbieter, &QComboBox::activated, this, &Ttarifform::anbieterChange);
    preislisten = knopf("preislisten", {372, 128, 109, 24}, QString::fromUtf8("Prei&slisten..."), nullptr);
    preislisten->setToolTip(hinweis("Anbieter und ihre Preislisten:@einlesen, ansehen, löschen"));
    connect(preislisten, &QToolButton::clicked, this, &Ttarifform::anbieterfensterClick);

    connect(auswahlweg, &QToolButton::clicked, this, &Ttarifform::auswahlwegClick);
    connect(editnummer, &QToolButton::clicked, this, &Ttarifform::editnummerClick);
    connect(addnummer, &QToolButton::clicked, this, &Ttarifform::addnummerClick);
    connect(loeschnummer, &QToolButton::clicked, this, &Ttarifform::loeschnummerClick);

    blackframe = new QFrame(this);
    blackframe->setObjectName("blackframe");
    blackframe->setGeometry(148, 164, 65, 61);
    blackframe->setAutoFillBackground(true);
    einfarbig(blackframe, QPalette::Window, Qt::black);

    tarife = new QTableWidget(zeilenzahl, spaltenzahl, this);
    tarife->setObjectName("tarife");
    tarife->setGeometry(8, 160, 469, 120);
    tarife->horizontalHeader()->hide();
    tarife->verticalHeader()->hide();
    tarife->horizontalHeader()->setMinimumSectionSize(1);
    tarife->verticalHeader()->setMinimumSectionSize(1);
    tarife->setShowGrid(false);
    tarife->setFrameShape(QFrame::NoFrame);
    tarife->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tarife->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tarife->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tarife->setSelectionMode(QAbstractItemView::SingleSelection);
    tarife->setSelectionBehavior(QAbstractItemView::SelectItems);
    // One stop of the Tab order: the arrow keys move inside the grid, Tab leaves it.
    tarife->setTabKeyNavigation(false);
    tarife->setFocusPolicy(Qt::StrongFocus);
    tarife->setAccessibleName("Kostenvergleich");
    tarife->setItemDelegate(new Gitterdelegat(tarife));
    tarife->setFont(font());
    tarife->setAutoFillBackground(true);
    for (int r = 0; r < zeilenzahl; ++r)
        for (int c = 0; c < spaltenzahl; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only cells with an amount can be chosen: not the headings, not the marker
            // column, not a band and zone that do not exist.
            if (!bandzone({c, r}))
                item->setFlags(Qt::ItemIsEnabled);
            else
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tarife->setItem(r, c, item);
        }
    tarife->setCurrentCell(1, 1);
    // A right click opens the context menu and chooses nothing: the view would otherwise
    // make the cell under it current, a heading too, and drop the chosen entry.
    tarife->viewport()->installEventFilter(this);
    connect(tarife, &QTableWidget::cellClicked, this, &Ttarifform::tarifeClick);

    // What the meter does besides the call: the dial-out, the month's limit.
    statuszeile = new QLabel(this);
    statuszeile->setObjectName("statuszeile");
    statuszeile->setGeometry(8, 256, 469, 17);
    statuszeile->setAccessibleName("Status");
    statuszeile->setTextFormat(Qt::PlainText);
    // Keyboard moves of the selection refresh like a click does.
    connect(tarife, &QTableWidget::currentCellChanged, this, [this] { tarifeClick(); });

    kontextmenue_ = new QMenu(this);
    tastaturbedienung();
    kontextmenue_->setObjectName("systemmenue");
}

void Ttarifform::tastaturbedienung()
{
    dauerlabel->setBuddy(dauer);
    dauerlabel->adjustSize();
    dauer->setAccessibleName(QString::fromUtf8("Gesprächsdauer"));
    // What cannot be read as a duration cannot be typed; the command line takes the same.
    dauer->setValidator(new Tdauerpruefer(dauer));
    connect(dauer, &QLineEdit::textChanged, this, [this] {
        // A text that is set, not typed (a stored one), is marked when it cannot be read.
        const bool lesbar = dauer->isReadOnly() || dauer->hasAcceptableInput();
        if (dauer->property("unlesbar").toBool() != !lesbar) {
            dauer->setProperty("unlesbar", !lesbar);
            dauer->setStyleSheet(lesbar ? QString() : QStringLiteral("QLineEdit { border: 2px solid red; }"));
        }
    });
    // The phone book list has no label of its own; Alt+T reaches it.
    auto* telefonbuchtaste = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_T), this);
    telefonbuchtaste->setObjectName("telefonbuchtaste");
    connect(telefonbuchtaste, &QShortcut::activated, this, [this] { Telefonnummer->setFocus(Qt::ShortcutFocusReason); });
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen (Alt+T)"));
    // So does the provider's choice, on Alt+U ("über").
    auto* anbietertaste = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_U), this);
    anbietertaste->setObjectName("anbietertaste");
    connect(anbietertaste, &QShortcut::activated, this, [this] { anbieter->setFocus(Qt::ShortcutFocusReason); });
    anbieter->setToolTip(hinweis("Anbieter, über den das Gespräch geht:@die Telekom oder eine eingelesene@Preisliste (Alt+U)"));
    anbieter->setAccessibleName("Anbieter");
    preislisten->setAccessibleName("Preislisten der Anbieter");
    preislisten->setToolTip(preislisten->toolTip() + " (Alt+S)");
    // Every button that shows only a picture has a name for screen readers.
    const std::pair<QToolButton*, const char*> namen[] = {
        {protokollview, "Protokoll anzeigen"},      {modemsetupaufruf, "Modem einstellen"},
        {dialup, "Anwählen"},                       {auswahlweg, "Telefonbuchauswahl entfernen"},
        {editnummer, "Telefonbucheintrag bearbeiten"}, {addnummer, "Telefonbucheintrag hinzufügen"},
        {loeschnummer, "Telefonbucheintrag löschen"},
    };
    for (const auto& [knopf, name] : namen) {
        knopf->setAccessibleName(QString::fromUtf8(name));
        knopf->setFocusPolicy(Qt::StrongFocus);
    }
    // The picture buttons of the log and the phone book have a key each, named in their hint.
    const std::pair<QToolButton*, char> tasten[] = {
        {protokollview, 'K'}, {auswahlweg, 'W'}, {editnummer, 'R'}, {addnummer, 'N'}, {loeschnummer, 'L'},
    };
    for (const auto& [knopf, taste] : tasten) {
        knopf->setShortcut(QKeySequence(Qt::ALT | Qt::Key(taste)));
        knopf->setToolTip(knopf->toolTip() + QStringLiteral(" (Alt+%1)").arg(QLatin1Char(taste)));
    }
    for (QToolButton* b : {Start, Ende, Beenden, preislisten})
        b->setFocusPolicy(Qt::StrongFocus);
    // From top left to bottom right.
    QWidget* reihe[] = {dauer, Start, Ende, protokoll, protokollview, Beenden, modemueberwachung,
                        Telefonnummer, dialup, auswahlweg, editnummer, addnummer, loeschnummer,
                        anbieter, preislisten, tarife};
    for (size_t i = 1; i < std::size(reihe); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);
}

void Ttarifform::lampesetzen(bool rot)
{
    QPalette p = modemonlinelabel->palette();
    p.setColor(QPalette::WindowText, rot ? QColor(Qt::black) : festgrau);
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    modemonlinelabel->setPalette(p);
}

void Ttarifform::systemmenueanlegen()
{
    // The window's context menu and the tray icon stand in for the system menus.
    auto eintraege = [this](QMenu* m) {
        m->addSeparator();
        QAction* a = m->addAction(QString::fromUtf8("Gespräch st&arten"));
        a->setData(befehlstart);
        QAction* o = m->addAction(QString::fromUtf8("Gespräch st&oppen"));
        o->setData(befehlstopp);
        o->setEnabled(anwendung_.stand().stoppbar);
        stoppaktionen_.push_back(o);
        connect(a, &QAction::triggered, this, [this] { systembefehl(befehlstart); });
        connect(o, &QAction::triggered, this, [this] { systembefehl(befehlstopp); });
    };
    kontextmenue_->addAction("&Minimieren", this, &QWidget::showMinimized);
    kontextmenue_->addAction(QString::fromUtf8("S&chließen"), this, &QWidget::close);
    eintraege(kontextmenue_);
    auto wahlaktion = [this](QMenu* m) {
        // "n": the "a" is taken by "Gespräch st&arten" in both menus.
        QAction* a = m->addAction(QString::fromUtf8("A&nwählen"));
        a->setObjectName("anwaehlen");
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, &Ttarifform::dialupClick);
        wahlaktionen_.push_back(a);
    };
    wahlaktion(kontextmenue_);
    kontextmenue_->addSeparator();
    kontextmenue_->addAction("Mo&dem einstellen...", this, &Ttarifform::modemsetupaufrufClick);
    kontextmenue_->addAction("Monats&grenze...", this, &Ttarifform::monatsgrenzeClick);
    QAction* anbieteraktion = kontextmenue_->addAction("Anb&ieter...", this, &Ttarifform::anbieterfensterClick);
    anbieteraktion->setObjectName("anbieterfenster");
    // The week map of what a call costs when, also on Alt+I ("billig").
    QAction* wochenkarte = kontextmenue_->addAction(QString::fromUtf8("&Wann ist es billig?..."), this, [this] {
        // The map observes the application; its duration is its own, kept from the run before.
        wochenkarteoeffnen(this, anwendung_, &speicherorte_);
    });
    wochenkarte->setObjectName("wochenkarte");
    wochenkarte->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    addAction(wochenkarte);
    // The unit sound, in both menus; the two entries show one setting.
    auto tonaktion = [this](QMenu* m) {
        QAction* a = m->addAction("&Ton");
        a->setObjectName("ton");
        a->setCheckable(true);
        a->setChecked(anwendung_.einstellungen().ton);
        connect(a, &QAction::toggled, this, [this](bool an) {
            anwendung_.tonsetzen(an);
            for (QAction* andere : tonaktionen_)
                if (andere->isChecked() != an)
                    andere->setChecked(an);
        });
        tonaktionen_.push_back(a);
    };
    tonaktion(kontextmenue_);
    traymeldungaktion_ = kontextmenue_->addAction(QString::fromUtf8("Meldung am Gesprächs&ende"));
    traymeldungaktion_->setObjectName("traymeldung");
    traymeldungaktion_->setCheckable(true);
    traymeldungaktion_->setChecked(anwendung_.einstellungen().traymeldung);
    connect(traymeldungaktion_, &QAction::toggled, this, [this](bool an) { anwendung_.traymeldungsetzen(an); });

    auto* menue = new QMenu(this);
    menue->setObjectName("traymenue");
    menue->addAction("&Wiederherstellen", this, [this] { showNormal(); activateWindow(); });
    eintraege(menue);
    wahlaktion(menue);
    menue->addSeparator();
    tonaktion(menue);
    menue->addAction("B&eenden", this, &Ttarifform::BeendenClick);
    // The icon comes when the desktop's tray does, also one that starts after the meter.
    auto* traywaechter = new Ttraywaechter(this, kontext_.trayverfuegbar);
    connect(traywaechter, &Ttraywaechter::da, this, [this, menue] {
        traylaeuft_ = anwendung_.stand().laeuft;
        tray_ = new QSystemTrayIcon(symbol(traylaeuft_ ? "kostometer-laeuft" : "kostometer"), this);
        tray_->setObjectName("tray");
        tray_->setContextMenu(menue);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                isMinimized() ? showNormal() : showMinimized();
        });
        tray_->setToolTip(QString::fromStdString(anwendung_.stand().traytipp));
        tray_->show();
    });
    traywaechter->starten();
}

void Ttarifform::contextMenuEvent(QContextMenuEvent* event)
{
    kontextmenue_->popup(event->globalPos());
    // Opened by a key, the menu stands on its first entry, which a screen reader then reads.
    if (event->reason() == QContextMenuEvent::Keyboard)
        for (QAction* a : kontextmenue_->actions())
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
                kontextmenue_->setActiveAction(a);
                break;
            }
}

bool Ttarifform::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == tarife->viewport()) {
        switch (ereignis->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Only the left button chooses; the others are left to the context menu.
            if (static_cast<QMouseEvent*>(ereignis)->button() != Qt::LeftButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

bool Ttarifform::systembefehl(int befehl)
{
    switch (befehl & ~0xF) {
    case befehlstart:
        StartClick();
        return true;
    case befehlstopp:
        EndeClick();
        return true;
    default:
        return false;
    }
}

void Ttarifform::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
}


void Ttarifform::FormShow()
{
    // A further meter opens cascaded from the first, so the user sees that there are two.
    if (QScreen* s = screen())
        move(startplatz(s->availableGeometry(), frameGeometry(), kontext_.ersteinstanz ? 0 : std::max(1, kontext_.instanzstufe)));
    // The window is painted once it is complete, at the end of this.
    imaufbau_ = true;
    anwendung_.starten();
    quelleneinstellen();
    systemmenueanlegen();
    verbleibend->setMaximum(zeigerskala);
    verbleibend->setMinimum(0);
    verbleibend->setValue(0);
    if (!kontext_.ersteinstanz) {
        modemonlinelabel->hide();
        modemgreen->hide();
        modemred->hide();
    }
    imaufbau_ = false;
    malen();
    // A store of providers that cannot be read is told, and left for the user to mend.
    if (!anwendung_.anbieterfehler().empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, "Kostometer", QString::fromStdString(anwendung_.anbieterfehler()),
                                    QMessageBox::Ok, this);
        box->setObjectName("anbieterhinweis");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
    // A book beyond the editor's capacity is told once, without stopping the start.
    if (const std::string hinweis = kapazitaetshinweis(anwendung_.telefonbuch()); !hinweis.empty()) {
        auto* box = new QMessageBox(QMessageBox::Information, "Kostometer", QString::fromStdString(hinweis),
                                    QMessageBox::Ok, this);
        box->setObjectName("buchhinweis");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
}

// ---------------------------------------------------------------- painting

void Ttarifform::minimiertmelden()
{
    anwendung_.minimiertsetzen(isMinimized());
}

void Ttarifform::malen()
{
    const Tanzeigestand& st = anwendung_.stand();
    if (st.dauertext != gezeigterdauertext_) {
        gezeigterdauertext_ = st.dauertext;
        const QString text = cp1252zuqstring(st.dauertext);
        if (dauer->text() != text)
            dauer->setText(text);
    }
    if (dauer->isReadOnly() != st.dauerschreibgeschuetzt)
        dauer->setReadOnly(st.dauerschreibgeschuetzt);
    if (st.anzeige)
        gitterzeigen(*st.anzeige);
    if (tarife->currentRow() != st.zelle.zeile || tarife->currentColumn() != st.zelle.spalte) {
        const QSignalBlocker sperre(tarife);
        tarife->setCurrentCell(st.zelle.zeile, st.zelle.spalte);
    }
    if (auto* d = static_cast<Gitterdelegat*>(tarife->itemDelegate()); d->aktiv != st.zelleaktiv) {
        d->aktiv = st.zelleaktiv;
        tarife->viewport()->update();
    }
    if (st.zeiger && verbleibend->value() != *st.zeiger)
        zeigersetzen(verbleibend, *st.zeiger);  // a value outside 0..1000 is not taken
    if (st.kostentext != gezeigterkostentext_) {
        gezeigterkostentext_ = st.kostentext;
        kostenfeld->setText(cp1252zuqstring(st.kostentext));
        kostenmelden(this);
    }
    if (kontext_.ersteinstanz && modemred->isHidden() == st.lamperot) {
        modemred->setVisible(st.lamperot);
        lampesetzen(st.lamperot);
    }
    listezeigen();
    anbieterzeigen();
    // How the softphone and the modem services stand, in the hint of the lamp.
    if (st.quellentext != gezeigterquellentext_) {
        gezeigterquellentext_ = st.quellentext;
        const QString stand = QString::fromStdString(st.quellentext);
        const QString tipp = stand.isEmpty() ? modemhinweis_ : modemhinweis_ + "\n" + stand;
        modemonlinelabel->setToolTip(tipp);
        modemueberwachung->setToolTip(tipp);
        modemueberwachung->setAccessibleDescription(stand);
    }
    const bool gewaehlt = st.eintrag > 0;
    for (QToolButton* b : {auswahlweg, editnummer, loeschnummer})
        if (b->isEnabled() != gewaehlt)
            b->setEnabled(gewaehlt);
    // The dial button follows the entry and the call; the dial-out's own state comes by
    // its signal, the modem settings from their dialog.
    if (const std::pair<int, bool> wahl{st.eintrag, anwendung_.gespraech().laeuft()}; wahl != gezeigtewahl_) {
        gezeigtewahl_ = wahl;
        dialupzeigen();
    }
    if (protokoll->isChecked() != st.protokoll) {
        const QSignalBlocker sperre(protokoll);
        protokoll->setChecked(st.protokoll);
    }
    if (modemueberwachung->isChecked() != st.ueberwachung) {
        const QSignalBlocker sperre(modemueberwachung);
        modemueberwachung->setChecked(st.ueberwachung);
    }
    if (Ende->isEnabled() != st.stoppbar) {
        Ende->setEnabled(st.stoppbar);
        for (QAction* a : stoppaktionen_)
            a->setEnabled(st.stoppbar);
    }
    if (const QString text = QString::fromStdString(st.statuszeile); statuszeile->text() != text)
        statuszeile->setText(text);
    if (tray_ && traylaeuft_ != st.laeuft) {
        traylaeuft_ = st.laeuft;
        tray_->setIcon(symbol(st.laeuft ? "kostometer-laeuft" : "kostometer"));
    }
    gespraechmelden(this, anwendung_.gespraech().laeuft(), dauer->text(), kostenfeld->text());
    if (st.titel != gezeigtertitel_ || st.traytipp != gezeigtertraytipp_) {
        gezeigtertitel_ = st.titel;
        gezeigtertraytipp_ = st.traytipp;
        setWindowTitle(QString::fromStdString(st.titel));
        if (tray_)
            tray_->setToolTip(QString::fromStdString(st.traytipp));
    }
    meldungenzeigen();
}

void Ttarifform::listezeigen()
{
    const int eintrag = anwendung_.stand().eintrag;
    if (gezeigteliste_ != anwendung_.listenstand()) {
        gezeigteliste_ = anwendung_.listenstand();
        const QSignalBlocker sperre(Telefonnummer);
        Telefonnummer->clear();
        // An entry whose calls all cost 0.00 DM is seen as free where it is chosen.
        for (const Tlisteneintrag& e : anwendung_.liste())
            Telefonnummer->addItem(cp1252zuqstring(e.text) + (e.kostenlos ? QStringLiteral(" (kostenlos)") : QString()),
                                   e.position);
        Telefonnummer->setCurrentIndex(-1);
    }
    if (Telefonnummer->currentIndex() < 0 || Telefonnummer->currentData().toInt() != eintrag) {
        const QSignalBlocker sperre(Telefonnummer);
        Telefonnummer->setCurrentIndex(Telefonnummer->findData(eintrag));
    }
}

void Ttarifform::meldungenzeigen()
{
    // Without a tray the end of a call and the limit go to the desktop's notifications, in
    // one notification when they come together.
    QString mitteilungstitel;
    QStringList mitteilung;
    // The tray's message, else a part of the notification: the end of a call first, under
    // the title of what else came with it.
    const auto weitergeben = [&](const QString& text, QSystemTrayIcon::MessageIcon symbol, int ms, const char* titel,
                                 bool vorn) {
        if (trayda()) {
            tray_->showMessage("Kostometer", text, symbol, ms);
            return;
        }
        if (!vorn || mitteilungstitel.isEmpty())
            mitteilungstitel = QString::fromUtf8(titel);
        vorn ? mitteilung.prepend(text) : mitteilung.append(text);
    };
    for (Tmeldung& m : anwendung_.meldungenabholen()) {
        const QString text = QString::fromStdString(m.text);
        switch (m.art) {
        case Tmeldung::Art::ton:
            kontext_.tonspielen(m.text);
            break;
        case Tmeldung::Art::gespraechsende:
            letztetraymeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Information, 8000, "Gespräch beendet", true);
            break;
        case Tmeldung::Art::neustart:
            letztetraymeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Warning, 5000, "Gespräch neu gestartet", false);
            break;
        case Tmeldung::Art::grenze:
            letztegrenzmeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Warning, 10000, "Monatsgrenze überschritten", false);
            if (!imbeenden_)
                QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, "Kostometer", text); });
            break;
        case Tmeldung::Art::modem:
            wahlmelden(text, "Modem");
            break;
        case Tmeldung::Art::schreibfehler:
            // Told only once the action has completed, so a call never keeps running.
            QTimer::singleShot(0, this, [this, text] { QMessageBox::critical(this, "Kostometer", text); });
            break;
        case Tmeldung::Art::quelle:
            quellenmeldungzeigen(text);
            if (trayda() || kontext_.mitteilung)
                weitergeben(text, QSystemTrayIcon::Warning, 10000, "Gespräche erkennen", false);
            break;
        }
    }
    if (!mitteilung.isEmpty())
        mitteilen(mitteilungstitel, mitteilung.join('\n'));
}

bool Ttarifform::trayda() const
{
    return tray_ && tray_->isVisible();
}

void Ttarifform::mitteilen(const QString& titel, const QString& text)
{
    // A desktop with neither tray nor notifications has no place for it: the message
    // boxes and the status line still tell what needs the user.
    if (!trayda() && kontext_.mitteilung)
        static_cast<void>(kontext_.mitteilung->zeigen(titel, text));
}

void Ttarifform::anzeigeaktualisieren()
{
    minimiertmelden();
    anwendung_.anzeigeaktualisieren();
}

void Ttarifform::gitterzeigen(const Tanzeige& anzeige)
{
    const QFontMetrics fm(tarife->font());
    bool geaendert = !gittergemessen_;
    for (int r = 0; r < zeilenzahl; ++r)
        for (int c = 0; c < spaltenzahl; ++c)
            if (anzeige.zellen[r][c] != gezeigt[r][c]) {
                gezeigt[r][c] = anzeige.zellen[r][c];
                tarife->item(r, c)->setText(cp1252zuqstring(gezeigt[r][c]));
                geaendert = true;
            }
    if (!geaendert)
        return;  // the same texts: nothing to measure or to move
    gittergemessen_ = true;

    // Row fit; every text of a cell, the empty one too, is as high as the grid's font.
    int summe = 0;
    const int h = std::max(1, fm.height()) + 2 + gitterlinie;
    for (int r = 0; r < zeilenzahl; ++r) {
        if (tarife->rowHeight(r) != h)
            tarife->setRowHeight(r, h);
        summe += tarife->rowHeight(r);
    }
    summe -= 1;

    // Window fit, each size written only when it differs; the status line lies below
    // the grid's shadow.
    if (tarife->height() != summe)
        tarife->resize(tarife->width(), summe);
    const QRect zeile(tarife->x(), tarife->y() + summe + 9, tarife->width(), std::max(1, fm.height()) + 2);
    if (statuszeile->geometry() != zeile)
        statuszeile->setGeometry(zeile);
    const int hoehe = zeile.bottom() + 1 + 10;
    if (height() != hoehe)
        setFixedHeight(hoehe);
    if (frame3d->height() != hoehe - 10)
        frame3d->resize(frame3d->width(), hoehe - 10);
    const QRect schatten(tarife->x() + 5, tarife->y() + 5, tarife->width(), tarife->height());
    if (blackframe->geometry() != schatten)
        blackframe->setGeometry(schatten);

    // Column fit; the grid keeps its own width, the room the texts leave goes to the
    // amount columns, so the grid ends with its last column.
    std::array<int, spaltenzahl> breiten{};
    int belegt = 0;
    for (int c = 0; c < spaltenzahl; ++c) {
        int w = 1;
        for (int r = 0; r < zeilenzahl; ++r)
            w = std::max(w, fm.horizontalAdvance(tarife->item(r, c)->text()));
        breiten[static_cast<size_t>(c)] = w + 7 + gitterlinie;
        belegt += breiten[static_cast<size_t>(c)];
    }
    const int rest = std::max(0, tarife->width() - belegt);
    constexpr int betragsspalten = spaltenzahl - 2;
    for (int c = 2; c < spaltenzahl; ++c)
        breiten[static_cast<size_t>(c)] += rest / betragsspalten + (c - 2 < rest % betragsspalten ? 1 : 0);
    for (int c = 0; c < spaltenzahl; ++c)
        if (tarife->columnWidth(c) != breiten[static_cast<size_t>(c)])
            tarife->setColumnWidth(c, breiten[static_cast<size_t>(c)]);
}


// ---------------------------------------------------------------- actions

void Ttarifform::dauerChange()
{
    minimiertmelden();
    anwendung_.dauertippen(qstringzucp1252(dauer->text()));
}

void Ttarifform::tarifeClick()
{
    minimiertmelden();
    anwendung_.zellewaehlen({tarife->currentColumn(), tarife->currentRow()});
}

void Ttarifform::StartClick()
{
    minimiertmelden();
    anwendung_.start();
    if (!zeitgeber->isActive())
        zeitgeber->start();
}

void Ttarifform::EndeClick()
{
    minimiertmelden();
    anwendung_.stopp();
}

void Ttarifform::zeitgeberTimer()
{
    minimiertmelden();
    anwendung_.ticken();
}

void Ttarifform::fehlermelden(const std::filesystem::path& datei, const std::string& grund)
{
    QMessageBox::critical(this, "Kostometer", QString::fromStdString(schreibfehlertext(datei, grund)));
}

void Ttarifform::protokollviewClick()
{
    // One viewer beside the meter: opened again, it comes to the front as it is.
    Tprotokolldialog* d = protokolldialog();
    if (d->isMinimized())
        d->showNormal();
    d->show();
    d->raise();
    d->activateWindow();
}

void Ttarifform::BeendenClick()
{
    // The last window closed ends the message loop.
    if (beenden(true))
        close();
}

bool Ttarifform::beenden(bool fragen, bool unbeaufsichtigt)
{
    if (anwendung_.beendet())
        return true;
    std::vector<std::string> fehler;
    if (fragen) {
        fehler = anwendung_.sichern();
        if (!fehler.empty()) {
            QStringList zeilen;
            for (const std::string& f : fehler)
                zeilen << QString::fromStdString(f);
            QMessageBox box(QMessageBox::Warning, "Kostometer",
                            zeilen.join('\n') + QString::fromUtf8("\n\nTrotzdem beenden?"),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() != QMessageBox::Yes)
                return false;  // the window stays, and so does the call
            fehler.clear();
        }
    }
    imbeenden_ = true;
    const std::vector<std::string> rest = anwendung_.beenden(fragen);
    imbeenden_ = false;
    fehler.insert(fehler.end(), rest.begin(), rest.end());
    if (!fehler.empty()) {
        // Printed always, shown when there is a window to show it on; the run ends anyway.
        QStringList zeilen;
        for (const std::string& f : fehler) {
            std::fprintf(stderr, "kostometer: %s\n", f.c_str());
            zeilen << QString::fromStdString(f);
        }
        if (isVisible() && unbeaufsichtigt)
            selbstschliessendmelden(this, zeilen.join('\n'));
        else if (isVisible())
            QMessageBox::critical(this, "Kostometer", zeilen.join('\n'));
    }
    return true;
}

void Ttarifform::closeEvent(QCloseEvent* event)
{
    // Every way of ending (the menu's Schließen, the close box, Alt+F4, the desktop's
    // logout) saves as Beenden does; a failed write is told, and the program ends.
    beenden(false);
    event->accept();
}

// ---------------------------------------------------------------- phone book

std::string Ttarifform::listentext() const
{
    const int p = gewaehlteposition();
    return p > 0 ? anwendung_.telefonbuch().eintrag(p).anzeigetext() : std::string();
}

int Ttarifform::listenindex(int position) const
{
    if (position <= 0)
        return -1;
    return Telefonnummer->findData(position);
}

int Ttarifform::listenindex(const std::string& text) const
{
    for (const Tlisteneintrag& e : anwendung_.liste())
        if (e.position > 0 && e.text == text)
            return Telefonnummer->findData(e.position);
    return -1;
}

void Ttarifform::listefuellen()
{
    anwendung_.listefuellen();
}

void Ttarifform::TelefonnummerChange()
{
    // The list's item names its entry by position, so two entries shown alike stay apart.
    const int i = Telefonnummer->currentIndex();
    minimiertmelden();
    anwendung_.eintragwaehlen(i < 0 ? 0 : Telefonnummer->itemData(i).toInt());
}

void Ttarifform::TelefonnummerClick()
{
    TelefonnummerChange();
}

void Ttarifform::auswahlwegClick()
{
    anwendung_.eintragwaehlen(0);
    ansagen(this, QString::fromUtf8("Telefonbuchauswahl entfernt, das Kostenraster gilt"));
}

void Ttarifform::addnummerClick()
{
    if (anwendung_.buchvoll()) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8("Eintrag hinzufügen"),
                        "Die maximale Anzahl der Telefonbucheinträge ist leider erreicht.", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const Tbucheintrag neu = anwendung_.neuereintrag();
    Tnedittarif* editor = nedittarif();
    editor->setWindowTitle("Neuer Eintrag");
    editor->eintragzeigen(neu);
    if (editor->exec() != QDialog::Accepted)
        return;
    const Tergebnis e = anwendung_.eintraghinzufuegen(editor->eintraglesen(neu));
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

void Ttarifform::editnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    Tnedittarif* editor = nedittarif();
    editor->setWindowTitle(Tnedittarif::titel);
    const Tbucheintrag alt = anwendung_.telefonbuch().eintrag(p);
    editor->eintragzeigen(alt);
    if (editor->exec() != QDialog::Accepted)
        return;
    const Tergebnis e = anwendung_.eintragaendern(p, editor->eintraglesen(alt));
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

void Ttarifform::loeschnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    // The question names the entry; Enter keeps it.
    if (!loeschenbestaetigen(this, QString::fromUtf8("Eintrag löschen"),
                             QString::fromUtf8("Soll der Eintrag „%1“ tatsächlich aus dem Telefonbuch gelöscht werden?")
                                 .arg(cp1252zuqstring(anwendung_.telefonbuch().eintrag(p).protokolltext()))))
        return;
    const Tergebnis e = anwendung_.eintragloeschen(p);
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

// ---------------------------------------------------------------- modem

void Ttarifform::modemsetupaufrufClick()
{
    QApplication::processEvents();
    Tmodemsetup* dialog = modemsetup();
    if (kontext_.quellen)
        dialog->setzquellen(kontext_.quellen->geraete(), kontext_.quellen->schnittstellen());
    dialog->setzwerte(anwendung_.einstellungen().modem);
    // What keeps the modem from the meter: ModemManager on the port, a kernel list for root.
    bool kernelliste = anwendung_.kernellisteverweigert();
    if (!kernelliste && kontext_.seriell)
        kernelliste = kontext_.seriell->zeilenstatus().fehlernummer() == EACCES;
    dialog->setzhinweise(modemmanageraktiv(), kernelliste);
    if (dialog->exec() == QDialog::Accepted) {
        anwendung_.modemwertesetzen(dialog->werte());
        quelleneinstellen();
    }
    modemsetupaufruf->setChecked(false);
    dialupzeigen();
}

void Ttarifform::dialupClick()
{
    // A second press while it dials hangs up and starts nothing.
    const Tergebnis e = anwendung_.anwaehlenumschalten();
    dialupzeigen();  // a press that dialled nothing leaves the button as it was
    if (!e)
        wahlmelden(QString::fromStdString(e.grund()));
}

void Ttarifform::wahlmelden(const QString& meldung, const QString& titel)
{
    // Told without waiting and without modality: Start and Beenden stay usable, and a
    // dial-out that ends again and again (remote WAEHLEN to a busy line) shows its last
    // message in the one box instead of piling up boxes.
    if (!wahlbox_) {
        wahlbox_ = new QMessageBox(QMessageBox::Warning, titel, meldung, QMessageBox::Ok, this);
        wahlbox_->setObjectName("wahlmeldung");
        wahlbox_->setAttribute(Qt::WA_DeleteOnClose);
        wahlbox_->setModal(false);
        wahlbox_->setWindowModality(Qt::NonModal);
    } else {
        wahlbox_->setWindowTitle(titel);
        wahlbox_->setText(meldung);
    }
    wahlbox_->show();
    wahlbox_->raise();
}

void Ttarifform::dialupzeigen()
{
    const bool aktiv = anwendung_.waehltgerade();
    const bool geraet = anwendung_.modemgesetzt();
    const bool bereit = anwendung_.waehlbar();
    QString hinweis = aktiv ? wahl_->zustandstext()
                      : geraet ? QString::fromUtf8(dialuphinweis)
                               : QString::fromUtf8("Kein Modem eingestellt: im Kontextmenü unter@„Modem einstellen...“ den Anschluss wählen.");
    dialup->setEnabled(bereit);
    dialup->setChecked(aktiv);
    if (dialup->toolTip() != hinweis) {
        dialup->setToolTip(hinweis);
        // The state shows where the hints show, at the button.
        if (aktiv && dialup->isVisible())
            QToolTip::showText(dialup->mapToGlobal(QPoint(0, dialup->height())), THHint::hinttext(dialup), dialup);
    }
    for (QAction* a : wahlaktionen_) {
        a->setEnabled(bereit);
        a->setChecked(aktiv);
    }
}

QTimer* Ttarifform::freitimeruhr() const
{
    return wahl_->freitimer();
}

void Ttarifform::freitimerTimer()
{
    wahl_->freitimerTimer();
}
