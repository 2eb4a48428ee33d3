#include "ui/ttarif.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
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
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "calllog/protokoll.h"
#include "ui/tproto.h"
#include "ui/hint.h"
#include "settings/profil.h"
#include "tariff/tariftabellen.h"
#include "ui/tmodemsetup.h"
#include "ui/nedtarif.h"
#include "app/qtext.h"
#include "util/zeittext.h"

namespace {

constexpr int spaltenzahl = 9;
constexpr int zeilenzahl = 8;
constexpr int gitterlinie = 2;  // width of the grid lines
const QColor festgrau(160, 160, 160);
const char* const sektion = "Fenwo Kostometer";
const char* const marker = "-->";

// Cells with right-aligned text, grey fixed row 0 and column 0, and grid lines two
// pixels wide at the right and bottom of every cell.
class Gitterdelegat : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool fest = index.row() == 0 || index.column() == 0;
        const bool gewaehlt = option.state & QStyle::State_Selected;
        const QRect innen(r.left(), r.top(), r.width() - gitterlinie, r.height() - gitterlinie);
        p->save();
        p->fillRect(innen, fest ? festgrau : gewaehlt ? option.palette.highlight().color() : Qt::white);
        p->fillRect(QRect(r.right() - gitterlinie + 1, r.top(), gitterlinie, r.height()), Qt::black);
        p->fillRect(QRect(r.left(), r.bottom() - gitterlinie + 1, r.width(), gitterlinie), Qt::black);
        p->setFont(option.font);
        p->setPen(gewaehlt && !fest ? option.palette.highlightedText().color() : QColor(Qt::black));
        p->drawText(innen.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

QIcon symbol(const char* name)
{
    return QIcon(QStringLiteral(":/kostometer/icons/%1.svg").arg(QLatin1String(name)));
}

QPixmap lampe(const char* name)
{
    return symbol(name).pixmap(17, 17);
}

QString hinweis(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Whole part and fraction truncated towards zero, as the meter computes units.
double bruchteil(double x)
{
    return x - std::trunc(x);
}

// Units begun for a duration; a duration on a unit boundary counts whole seconds exactly.
int32_t einheitenzahl(double minuten, double takt)
{
    if (takt == 0)
        return 0;
    double q = minuten * 60 / takt;
    const double naechste = std::round(q);
    if (std::fabs(q - naechste) < 1e-9 * std::max(1.0, std::fabs(q)))
        q = naechste;
    if (!(q > -2e9 && q < 2e9))  // saturate what no real call reaches, NaN to 0
        return std::isnan(q) ? 0 : q > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    int32_t n = static_cast<int32_t>(std::trunc(q));
    if (bruchteil(q) != 0)
        n += 1;
    return n;
}

int32_t gerundet(double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<int32_t>(std::clamp(std::round(x), -2147483648.0, 2147483647.0));
}

std::string erstezehn(std::string text)
{
    if (text.size() > 10)
        text.resize(10);
    return text;
}

}  // namespace

Ttarifform::Ttarifform(Tkontext& kontext, QWidget* parent)
    : QWidget(parent), kontext_(kontext)
{
    if (kontext_.seriell)
        waechter_ = std::make_unique<Ttraegerwaechter>(*kontext_.seriell);
    setObjectName("tarifform");
    setWindowTitle("Kostometer  V2.1");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont systemschrift("Liberation Sans");
    systemschrift.setStyleHint(QFont::SansSerif);
    systemschrift.setPixelSize(13);
    setFont(systemschrift);
    setFixedSize(489, 408);
    steuerelementeanlegen();
    HHint1 = new THHint(this);

    zeitgeber = new QTimer(this);
    zeitgeber->setObjectName("zeitgeber");
    zeitgeber->setInterval(600);
    connect(zeitgeber, &QTimer::timeout, this, &Ttarifform::zeitgeberTimer);
    zeitgeber->start();

    freitimer = new QTimer(this);
    freitimer->setObjectName("freitimer");
    freitimer->setInterval(5000);
    connect(freitimer, &QTimer::timeout, this, &Ttarifform::freitimerTimer);
}

Ttarifform::~Ttarifform() = default;

void Ttarifform::setzeformulare(Tprotokolldialog* protokolldialog, Tnedittarif* nedittarif,
                                Tmodemsetup* modemsetup)
{
    protokolldialog_ = protokolldialog;
    nedittarif_ = nedittarif;
    modemsetup_ = modemsetup;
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
    Bevel1 = rahmen("Bevel1", {8, 8, 121, 121}, QFrame::Raised);

    Label1 = new QLabel(QString::fromUtf8("Gesprächsdauer:"), this);
    Label1->setObjectName("Label1");
    Label1->move(12, 12);
    Label1->adjustSize();

    dauer = new QLineEdit("00:00", this);
    dauer->setObjectName("dauer");
    dauer->setGeometry(12, 28, 113, 41);
    dauer->setMaxLength(8);
    QFont dauerschrift("Liberation Sans");
    dauerschrift.setStyleHint(QFont::SansSerif);
    dauerschrift.setPixelSize(28);
    dauerschrift.setBold(true);
    dauer->setFont(dauerschrift);
    connect(dauer, &QLineEdit::textChanged, this, &Ttarifform::dauerChange);

    Panel1 = rahmen("Panel1", {12, 72, 113, 25}, QFrame::Sunken);
    verbleibend = new QProgressBar(Panel1);
    verbleibend->setObjectName("verbleibend");
    verbleibend->setGeometry(4, 4, 105, 17);
    verbleibend->setRange(0, 1000);
    verbleibend->setValue(0);
    verbleibend->setTextVisible(false);
    verbleibend->setStyleSheet("QProgressBar { border: none; background: lime; }"
                               "QProgressBar::chunk { background: red; }");

    Label2 = new QLabel("Kosten:", this);
    Label2->setObjectName("Label2");
    Label2->move(12, 106);
    Label2->adjustSize();

    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(64, 100, 61, 25);
    Shape1->setAutoFillBackground(true);
    Shape1->setStyleSheet("background: white; border: 1px solid black;");

    kostenfeld = new QLabel(this);
    kostenfeld->setObjectName("kostenfeld");
    kostenfeld->setGeometry(40, 105, 80, 19);
    kostenfeld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont kostenschrift("Liberation Sans");
    kostenschrift.setStyleHint(QFont::SansSerif);
    kostenschrift.setPixelSize(16);
    kostenschrift.setBold(true);
    kostenfeld->setFont(kostenschrift);
    kostenfeld->setStyleSheet("color: black; background: transparent;");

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

    protokollview = knopf("protokollview", {340, 8, 29, 41}, QString(), "protokoll");
    protokollview->setAutoRaise(true);
    protokollview->setIconSize(QSize(22, 22));
    protokollview->setToolTip(hinweis("Hinter diesem Schalter finden Sie das Protokoll@der bisher angefallenen Gebühren."));
    connect(protokollview, &QToolButton::clicked, this, &Ttarifform::protokollviewClick);

    Beenden = knopf("Beenden", {372, 8, 109, 41}, "B&eenden", "beenden");
    Beenden->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Beenden->setIconSize(QSize(22, 22));
    connect(Beenden, &QToolButton::clicked, this, &Ttarifform::BeendenClick);

    Bevel2 = rahmen("Bevel2", {340, 52, 107, 41}, QFrame::Raised);
    modemgreen = new QLabel(this);
    modemgreen->setObjectName("modemgreen");
    modemgreen->setGeometry(344, 56, 17, 17);
    modemgreen->setPixmap(lampe("lampe_gruen"));
    modemred = new QLabel(this);
    modemred->setObjectName("modemred");
    modemred->setGeometry(344, 56, 17, 17);
    modemred->setPixmap(lampe("lampe_rot"));
    modemred->hide();

    const QString modemhinweis = hinweis("Modemüberwachung umschalten.@Aus bei Windows 95 und NT!");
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

    modemsetupaufruf = knopf("modemsetupaufruf", {448, 51, 33, 42}, QString(), "modem");
    modemsetupaufruf->setCheckable(true);
    modemsetupaufruf->setAutoRaise(true);
    modemsetupaufruf->hide();
    connect(modemsetupaufruf, &QToolButton::clicked, this, &Ttarifform::modemsetupaufrufClick);

    Telefonnummer = new QComboBox(this);
    Telefonnummer->setObjectName("Telefonnummer");
    Telefonnummer->setGeometry(132, 100, 257, 24);
    Telefonnummer->setEditable(false);
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen"));
    connect(Telefonnummer, &QComboBox::activated, this, &Ttarifform::TelefonnummerClick);

    dialup = knopf("dialup", {372, 100, 23, 24}, QString(), "waehlen");
    dialup->setCheckable(true);
    dialup->setAutoRaise(true);
    dialup->setEnabled(false);
    dialup->setToolTip(hinweis("Mit diesem Schalter können Sie den Zielteil-@ nehmer mit dem Modem direkt anwählen."));
    dialup->hide();
    connect(dialup, &QToolButton::clicked, this, &Ttarifform::dialupClick);

    kickentry = knopf("kickentry", {394, 100, 23, 24}, QString(), "auswahlweg");
    kickentry->setToolTip(hinweis("Mit diesem Schalter schließen können Sie@die Telefonbuchauswahl entfernen und das@Kostenraster aktivieren."));
    editnummer = knopf("editnummer", {416, 100, 23, 24}, QString(), "bearbeiten");
    editnummer->setToolTip(hinweis("Telefonbucheintrag bearbeiten"));
    addnummer = knopf("addnummer", {438, 100, 23, 24}, QString(), "neu");
    addnummer->setToolTip(hinweis("Telefonbucheintrag hinzufügen"));
    loeschnummer = knopf("loeschnummer", {460, 100, 23, 24}, QString(), "loeschen");
    loeschnummer->setToolTip(hinweis("Telefonbucheintrag löschen"));
    for (auto* b : {kickentry, editnummer, addnummer, loeschnummer})
        b->setAutoRaise(true);
    kickentry->setEnabled(false);
    editnummer->setEnabled(false);
    loeschnummer->setEnabled(false);
    connect(kickentry, &QToolButton::clicked, this, &Ttarifform::kickentryClick);
    connect(editnummer, &QToolButton::clicked, this, &Ttarifform::editnummerClick);
    connect(addnummer, &QToolButton::clicked, this, &Ttarifform::addnummerClick);
    connect(loeschnummer, &QToolButton::clicked, this, &Ttarifform::loeschnummerClick);

    blackframe = new QFrame(this);
    blackframe->setObjectName("blackframe");
    blackframe->setGeometry(148, 136, 65, 61);
    blackframe->setAutoFillBackground(true);
    blackframe->setStyleSheet("background: black;");

    tarife = new QTableWidget(zeilenzahl, spaltenzahl, this);
    tarife->setObjectName("tarife");
    tarife->setGeometry(8, 132, 469, 120);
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
    tarife->setItemDelegate(new Gitterdelegat(tarife));
    tarife->setFont(font());
    tarife->setAutoFillBackground(true);
    for (int r = 0; r < zeilenzahl; ++r)
        for (int c = 0; c < spaltenzahl; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0 || c == 0)
                item->setFlags(Qt::ItemIsEnabled);
            else
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tarife->setItem(r, c, item);
        }
    tarife->setCurrentCell(1, 1);
    connect(tarife, &QTableWidget::cellClicked, this, &Ttarifform::tarifeClick);
    // Keyboard moves of the selection refresh like a click does.
    connect(tarife, &QTableWidget::currentCellChanged, this, [this] { tarifeClick(); });

    kontextmenue_ = new QMenu(this);
    kontextmenue_->setObjectName("systemmenue");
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
        connect(a, &QAction::triggered, this, [this] { systembefehl(befehlstart); });
        connect(o, &QAction::triggered, this, [this] { systembefehl(befehlstopp); });
    };
    kontextmenue_->addAction("&Minimieren", this, &QWidget::showMinimized);
    kontextmenue_->addAction(QString::fromUtf8("S&chließen"), this, &QWidget::close);
    eintraege(kontextmenue_);
    kontextmenue_->addSeparator();
    kontextmenue_->addAction("Modem einstellen...", this, &Ttarifform::modemsetupaufrufClick);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(symbol("kostometer"), this);
        tray_->setToolTip("Kostometer");
        auto* menue = new QMenu(this);
        menue->addAction("&Wiederherstellen", this, [this] { showNormal(); activateWindow(); });
        eintraege(menue);
        tray_->setContextMenu(menue);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                isMinimized() ? showNormal() : showMinimized();
        });
        tray_->show();
    }
}

void Ttarifform::contextMenuEvent(QContextMenuEvent* event)
{
    kontextmenue_->popup(event->globalPos());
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
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    einstellungenlesen();
    systemmenueanlegen();
    tarife->item(0, 0)->setText(QString::fromLatin1(kostenvergleichtext));
    for (int b = 1; b <= zeitenzahl; ++b)
        textsetzen(0, b, zeittext(b));
    for (int z = 1; z <= zonenzahl; ++z)
        textsetzen(z + 1, 0, zonentext(z));
    verbleibend->setMaximum(1000);
    verbleibend->setMinimum(0);
    verbleibend->setValue(0);
    if (!kontext_.ersteinstanz) {
        modemonlinelabel->hide();
        modemgreen->hide();
        modemred->hide();
    }
    TelefonnummerChange();
    anzeigeaktualisieren();
}

void Ttarifform::textsetzen(int spalte, int zeile, const std::string& text)
{
    const QString neu = cp1252zuqstring(text);
    QTableWidgetItem* item = tarife->item(zeile, spalte);
    if (item->text() != neu)
        item->setText(neu);
}

std::string Ttarifform::zellentext(int spalte, int zeile) const
{
    return qstringzucp1252(tarife->item(zeile, spalte)->text());
}

double Ttarifform::dauerlesen() const
{
    std::string t = qstringzucp1252(dauer->text());
    const auto doppelpunkt = t.find(':');
    if (doppelpunkt == std::string::npos)
        return textzubetrag(t);
    t[doppelpunkt] = '.';
    const double v = textzubetrag(t);
    return std::trunc(v) + bruchteil(v) * 100 / 60;
}

void Ttarifform::anzeigeaktualisieren()
{
    if (isMinimized())
        return;

    // Marker of the bands in force now.
    const int16_t minute = static_cast<int16_t>(sekundenjetzt(*kontext_.uhr) / 60);
    for (int r = 1; r <= zeitenzahl; ++r)
        textsetzen(1, r, "");
    const Ttarifbaender baender = tarifplan(wochenendtag(heute(*kontext_.uhr)), minute);
    if (baender.bis95)
        textsetzen(1, baender.bis95, marker);
    if (baender.neu96)
        textsetzen(1, baender.neu96, marker);

    const QFontMetrics fm(tarife->font());
    // Row fit; each size is written only when it differs. Every text of a cell, the
    // empty one too, is as high as the grid's font.
    int summe = 0;
    for (int r = 0; r < zeilenzahl; ++r) {
        const int h = std::max(1, fm.height());
        if (tarife->rowHeight(r) != h + 2 + gitterlinie)
            tarife->setRowHeight(r, h + 2 + gitterlinie);
        summe += tarife->rowHeight(r);
    }
    summe -= 1;

    // Window fit.
    if (tarife->height() != summe)
        tarife->resize(tarife->width(), summe);
    const int hoehe = tarife->y() + summe + 15;
    if (height() != hoehe)
        setFixedHeight(hoehe);
    if (frame3d->height() != hoehe - 10)
        frame3d->resize(frame3d->width(), hoehe - 10);
    const QRect schatten(tarife->x() + 5, tarife->y() + 5, tarife->width(), tarife->height());
    if (blackframe->geometry() != schatten)
        blackframe->setGeometry(schatten);

    const double d = dauerlesen();

    // Amounts of every band and zone.
    for (int b = 1; b <= zeitenzahl; ++b)
        for (int z = 1; z <= zonenzahl; ++z)
            if (tarifpreis(b, z) > 0) {
                const int32_t n = einheitenzahl(d, tariftakt(b, z));
                textsetzen(z + 1, b, betragzutext(n * tarifpreis(b, z), 0, 2, '.', 0));
            }

    // Column fit; the grid keeps its own width.
    for (int c = 0; c < spaltenzahl; ++c) {
        int w = 1;
        for (int r = 0; r < zeilenzahl; ++r)
            w = std::max(w, fm.horizontalAdvance(tarife->item(r, c)->text()));
        if (tarife->columnWidth(c) != w + 7 + gitterlinie)
            tarife->setColumnWidth(c, w + 7 + gitterlinie);
    }

    // Cost and gauge: the selected cell, or the chosen entry's tariff.
    const int spalte = tarife->currentColumn();
    const int zeile = tarife->currentRow();
    const bool gewaehlt = !listentext().empty();
    if (!gewaehlt && spalte > 1 && zeile >= 1) {
        verbleibend->setRange(0, 1000);
        const double u = d * 60 / tariftakt(zeile, spalte - 1);
        kostentext = erstezehn(zellentext(spalte, zeile));
        verbleibend->setValue(gerundet(bruchteil(u) * 1000));
    } else if (gewaehlt && laeuft) {
        const int64_t verstrichen =
            (static_cast<int64_t>(heute(*kontext_.uhr) - starttag) * 86400 + (sekundenjetzt(*kontext_.uhr) - startsekunde)) * 100;
        const int32_t dauer100 = static_cast<int32_t>(
            std::clamp<int64_t>(verstrichen, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        const Tnummerkosten k = nummerkosten(starttag, startsekunde, dauer100, eintragstarif);
        kostentext = erstezehn(betragzutext(k.kosten / 10000.0, 0, 2, '.', 0));
        if (k.einheitsdauer != 0)
            verbleibend->setValue(gerundet(bruchteil(static_cast<double>(k.angebrochen) / k.einheitsdauer) * 1000));
    } else {
        verbleibend->setValue(0);
        kostentext.clear();
    }
    const QString kosten = cp1252zuqstring(kostentext);
    if (kostenfeld->text() != kosten)
        kostenfeld->setText(kosten);

    if (kostentext != altkosten) {
        kontext_.tonspielen("remind.wav");
        altkosten = erstezehn(kostentext);
    }
}

void Ttarifform::dauerChange()
{
    anzeigeaktualisieren();
}

void Ttarifform::tarifeClick()
{
    anzeigeaktualisieren();
}

void Ttarifform::StartClick()
{
    if (dialup->isChecked()) {
        dialup->setChecked(false);
        freitimer->stop();
    }
    kontext_.tonspielen("vfunk.wav");
    const std::string text = listentext();
    const int16_t p = text.empty() ? -1 : telefonbuch_.eintragsuchen(text);
    eintragstarif = p > 0 ? telefonbuch_.eintrag(p).tarif() : Tnummertarif{};
    kostentext.clear();
    altkosten.clear();
    startsekunde = sekundenjetzt(*kontext_.uhr);
    starttag = heute(*kontext_.uhr);
    startzeit = zeitpunktzutage(kontext_.uhr->jetzt());
    dauersekunden = 0;
    if (!zeitgeber->isActive())
        zeitgeber->start();
    laeuft = true;
}

void Ttarifform::EndeClick()
{
    if (!laeuft)
        return;
    if (protokoll->isChecked()) {
        kontext_.tonspielen("vfunk.wav");
        protokollschreiben();
    }
    laeuft = false;
}

void Ttarifform::protokollschreiben()
{
    Tprotokolleintrag e;
    e.startzeit = startzeit;
    e.ende = kontext_.uhr->jetzt();
    e.kostentext = kostentext;
    e.modem = modemgespraech;
    const std::string text = listentext();
    if (!text.empty()) {
        const int16_t p = telefonbuch_.eintragsuchen(text);
        if (p > 0) {
            const Tbucheintrag b = telefonbuch_.eintrag(p);
            e.eintrag = b.bemerkung().empty() ? b.nummer() : b.bemerkung() + " (" + b.nummer() + ")";
        }
    }
    const Tprotokollergebnis ergebnis = ::protokollschreiben(kontext_.pfade.programmverzeichnis, e);
    if (!ergebnis.geschrieben) {
        // Told only once the stop has completed, so the call never keeps running.
        const std::filesystem::path datei = ergebnis.datei;
        QTimer::singleShot(0, this, [this, datei] { fehlermelden(datei); });
    }
}

void Ttarifform::fehlermelden(const std::filesystem::path& datei)
{
    QMessageBox::critical(this, "Kostometer",
                          QString::fromUtf8("Kann nicht nach %1 schreiben").arg(QString::fromStdString(datei.string())));
}

void Ttarifform::zeitgeberTimer()
{
    traeger = modemueberwachung->isChecked() && waechter_ &&
              waechter_->traegerpruefen(modemsetup_ ? modemsetup_->werte().nurwindowsports : true,
                                        modemsetup_ ? modemsetup_->werte().modeman : 0);
    if (kontext_.ersteinstanz) {
        if (!laeuft && !modemgespraech && traeger) {
            modemred->show();
            modemgespraech = true;
            lampesetzen(true);
            StartClick();
        }
        if (laeuft && modemgespraech && !traeger) {
            modemred->hide();
            lampesetzen(false);
            EndeClick();
            modemgespraech = false;
        }
    }
    if (laeuft) {
        const double tage = zeitpunktzutage(kontext_.uhr->jetzt()) - startzeit;
        dauersekunden = gerundet(bruchteil(tage) * 24 * 60 * 60);
        const std::string text = zahlzutext(dauersekunden / 60) + (dauersekunden % 60 >= 10 ? ":" : ":0") +
                                 zahlzutext(dauersekunden % 60);
        dauer->setText(cp1252zuqstring(text));
    }
}

void Ttarifform::protokollviewClick()
{
    if (protokolldialog_)
        protokolldialog_->exec();
}

void Ttarifform::BeendenClick()
{
    if (!einstellungenschreiben())
        return;
    if (laeuft)
        EndeClick();
    // The last window closed ends the message loop.
    close();
}

// ---------------------------------------------------------------- phone book

std::string Ttarifform::listentext() const
{
    return qstringzucp1252(Telefonnummer->currentText());
}

int Ttarifform::listenindex(const std::string& text) const
{
    const QString gesucht = cp1252zuqstring(text);
    for (int i = Telefonnummer->count() - 1; i >= 0; --i)
        if (Telefonnummer->itemText(i) == gesucht)
            return i;
    return -1;
}

void Ttarifform::listefuellen()
{
    QStringList texte;
    texte << QString();
    for (int p = 1; p <= telefonbuch_.anzahl(); ++p)
        texte << cp1252zuqstring(telefonbuch_.eintrag(p).anzeigetext());
    // A sorted list, as the list control sorts: without case, the empty item first.
    std::stable_sort(texte.begin(), texte.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    Telefonnummer->clear();
    Telefonnummer->addItems(texte);
    Telefonnummer->setCurrentIndex(-1);
}

void Ttarifform::TelefonnummerChange()
{
    const std::string text = listentext();
    const int16_t p = text.empty() ? -1 : telefonbuch_.eintragsuchen(text);
    eintragstarif = p > 0 ? telefonbuch_.eintrag(p).tarif() : Tnummertarif{};
    const bool gewaehlt = !text.empty();
    for (QToolButton* b : {kickentry, editnummer, loeschnummer, dialup})
        b->setEnabled(gewaehlt);
    anzeigeaktualisieren();
}

void Ttarifform::TelefonnummerClick()
{
    TelefonnummerChange();
}

void Ttarifform::kickentryClick()
{
    Telefonnummer->setCurrentIndex(0);
    TelefonnummerChange();
}

void Ttarifform::addnummerClick()
{
    if (telefonbuch_.anzahl() >= maxeintraege) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8("Eintrag hinzufügen"),
                        "Die maximale Anzahl der Telefonbucheinträge ist leider erreicht.", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (!nedittarif_)
        return;
    Tbucheintrag neu;
    // A new record without a chosen entry: its standard rows span the whole day, so
    // rates typed into them are shown and kept at the next edit.
    Tnummertarif t;
    for (int k = 9; k <= 10; ++k) {
        t.slot[k - 1].beginn = 0;
        t.slot[k - 1].ende = 23 * 3600 + 59 * 60;
    }
    neu.setztarif(t);
    const std::string text = listentext();
    const int16_t p = text.empty() ? -1 : telefonbuch_.eintragsuchen(text);
    if (p > 0)
        neu = telefonbuch_.eintrag(p);
    // Without a chosen entry the dialog opens empty.
    nedittarif_->eintragzeigen(p > 0 ? neu : Tbucheintrag());
    if (nedittarif_->exec() != QDialog::Accepted)
        return;
    neu = nedittarif_->eintraglesen(neu);
    platzhaltersetzen(neu);
    telefonbuch_.eintraganhaengen(neu);
    listefuellen();
    Telefonnummer->setCurrentIndex(listenindex(neu.anzeigetext()));
    TelefonnummerChange();
}

void Ttarifform::editnummerClick()
{
    const std::string text = listentext();
    if (text.empty() || !nedittarif_)
        return;
    const int16_t p = telefonbuch_.eintragsuchen(text);
    if (p <= 0)
        return;
    Tbucheintrag e = telefonbuch_.eintrag(p);
    nedittarif_->eintragzeigen(e);
    if (nedittarif_->exec() != QDialog::Accepted)
        return;
    e = nedittarif_->eintraglesen(e);
    platzhaltersetzen(e);
    telefonbuch_.setzeintrag(p, e);
    listefuellen();
    Telefonnummer->setCurrentIndex(listenindex(e.anzeigetext()));
    TelefonnummerChange();
}

void Ttarifform::loeschnummerClick()
{
    const std::string text = listentext();
    if (text.empty())
        return;
    const auto antwort = QMessageBox::question(
        this, QString::fromUtf8("Eintrag löschen"),
        QString::fromUtf8("Soll diese Telefonnummer tatsächlich aus dem Telefonbuch gelöscht werden?"),
        QMessageBox::Yes | QMessageBox::No);
    if (antwort != QMessageBox::Yes)
        return;
    const int16_t p = telefonbuch_.eintragsuchen(text);
    if (p > 0)
        telefonbuch_.eintragloeschen(p);
    listefuellen();
    Telefonnummer->setCurrentIndex(0);
    TelefonnummerChange();
}

// ---------------------------------------------------------------- settings

void Ttarifform::einstellungenlesen()
{
    const Tprofil profil(kontext_.pfade.profildatei());
    telefonbuch_.buchladen(kontext_.pfade.telefonbuchdatei());
    listefuellen();
    auto flag = [&](const char* key, bool vorgabe) { return profil.lesenzahl(sektion, key, vorgabe ? 1 : 0) != 0; };
    auto text = [&](const char* key, const char* vorgabe) { return cp1252zuqstring(profil.lesen(sektion, key, vorgabe)); };

    protokoll->setChecked(flag("Protokoll", false));
    modemueberwachung->setChecked(flag("\xDC" "berwachung", false));
    dauer->setText(text("letze Zeit", "00:00"));
    if (modemsetup_) {
        Tmodemwerte w;
        w.modeman = profil.lesenzahl(sektion, "Modem an", 0);
        w.nurwindowsports = flag("nur Windows-Ports", true);
        w.wahlverfahren = profil.lesen(sektion, "Wahlverfahren", "ATDT");
        if (w.wahlverfahren.size() > 40)
            w.wahlverfahren.resize(40);
        w.vordernummer = profil.lesen(sektion, "vor der Nummer", "");
        w.nachdernummer = profil.lesen(sektion, "nach der Nummer", "");
        w.wahlwiederholung = flag("Wahlwiederholung", false);
        w.wahlintervall = textzuzahl(profil.lesen(sektion, "Wederwahlintervall", "30"));
        w.modeminit = profil.lesen(sektion, "ModemInit", "");
        w.modemhangup = profil.lesen(sektion, "ModemHangup", "ath0^m");
        modemsetup_->setzwerte(w);
    }
    Telefonnummer->setCurrentIndex(listenindex(profil.lesen(sektion, "letzte Nummer", "")));
}

bool Ttarifform::einstellungenschreiben()
{
    Tprofil profil(kontext_.pfade.profildatei());
    auto schreiben = [&](const char* key, const std::string& wert) { return profil.schreiben(sektion, key, wert); };
    auto flag = [](bool an) { return std::string(an ? "1" : "0"); };
    auto text = [](const QLineEdit* e) { return qstringzucp1252(e->text()); };

    bool ok = schreiben("Protokoll", flag(protokoll->isChecked())) &&
              schreiben("\xDC" "berwachung", flag(modemueberwachung->isChecked())) &&
              schreiben("letze Zeit", text(dauer)) && schreiben("letzte Nummer", listentext());
    if (ok && modemsetup_) {
        const Tmodemwerte w = modemsetup_->werte();
        ok = schreiben("Modem an", zahlzutext(w.modeman)) &&
             schreiben("nur Windows-Ports", flag(w.nurwindowsports)) &&
             schreiben("Wahlverfahren", w.wahlverfahren) && schreiben("vor der Nummer", w.vordernummer) &&
             schreiben("nach der Nummer", w.nachdernummer) &&
             schreiben("Wahlwiederholung", flag(w.wahlwiederholung)) &&
             schreiben("Wederwahlintervall", zahlzutext(w.wahlintervall)) &&
             schreiben("ModemInit", w.modeminit) && schreiben("ModemHangup", w.modemhangup);
    }
    if (!ok) {
        fehlermelden(profil.datei());
        return false;
    }
    if (!telefonbuch_.buchspeichern(kontext_.pfade.telefonbuchdatei())) {
        fehlermelden(kontext_.pfade.telefonbuchdatei());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- modem

void Ttarifform::modemsetupaufrufClick()
{
    QApplication::processEvents();
    if (modemsetup_)
        modemsetup_->exec();
    modemsetupaufruf->setChecked(false);
}

void Ttarifform::dialupClick()
{
    if (dialup->isChecked()) {
        freitimer->start();
        freitimerTimer();
        freizeichenzaehler = 10;
    } else {
        freitimer->stop();
    }
}

void Ttarifform::freitimerTimer()
{
    freizeichenzaehler = static_cast<int16_t>(freizeichenzaehler - 1);
    kontext_.tonspielen("freizeic.wav");
    if (freizeichenzaehler == 0) {
        freitimer->stop();
        dialup->setChecked(false);
    }
}
