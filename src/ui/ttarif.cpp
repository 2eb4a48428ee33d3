/*
 * Builds the main window of a call cost meter and keeps its display, call state, phone book and
 * settings in step. During a call the clock's tick drives gespraech_, whose duration text goes
 * into the duration field; the field's change then recomputes the cost grid, gauge, cost and
 * title, just as a typed duration does. Starts and stops from the buttons, the line watch and
 * remote commands share the same steps for display, log and messages. Settings and phone book are
 * read at the first show, before the menus and the chosen cell that depend on them, and are saved
 * again when the window closes.
 */
#include "ui/ttarif.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QRegularExpressionValidator>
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

#include "platform/qtext.h"
#include "calllog/auswertung.h"
#include "calllog/protokoll.h"
#include "remote/fernbefehl.h"
#include "util/cp1252.h"
#include "tariff/tariftabellen.h"
#include "ui/hint.h"
#include "ui/nedtarif.h"
#include "ui/tmodemsetup.h"
#include "ui/tproto.h"
#include "util/zeittext.h"

namespace {

// The reason given when the program or settings folder is an empty path, so that no file name is
// built from nothing.
const char* const keinordner = "Kein Ordner f\u00fcr die Daten (weder HOME noch ein Heimatordner)";

constexpr int spaltenzahl = gitterspalten;
constexpr int zeilenzahl = gitterzeilen;
constexpr int gitterlinie = 2;  // width of the grid lines
const QColor festgrau(160, 160, 160);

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
        // The fixed row and column stay grey even when selected, because fest is tested first; the
        // pen colour below follows the same order.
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
        // Widened to 64 bits before the product so it cannot overflow, and an empty range gives no
        // red instead of a division by zero. With the range 0 to 1000, a value of 250 and a width
        // of 105, rot is 26, which leaves 79 pixels lime.
        const int rot = spanne > 0 ? static_cast<int>(static_cast<int64_t>(value() - minimum()) * width() / spanne) : 0;
        // The two rectangles together cover the full width. They must, because Qt clears nothing
        // behind a widget that declares itself opaque.
        p.fillRect(QRect(0, 0, rot, height()), Qt::red);
        p.fillRect(QRect(rot, 0, width() - rot, height()), QColor(0, 255, 0));
    }
};

QIcon symbol(const char* name)
{
    // For example symbol("start") gives :/kostometer/icons/start.svg. The pictures are vector
    // graphics, so one file serves the different icon sizes used below.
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

}  // namespace

Ttarifform::Ttarifform(Tkontext& kontext, QWidget* parent)
    : QWidget(parent), kontext_(kontext)
{
    // Without a serial access object there is no watcher; zeitgeberTimer tests the pointer before
    // it asks for a connection.
    if (kontext_.seriell)
        waechter_ = std::make_unique<Tverbindungswaechter>(*kontext_.seriell, kontext_.quellen);
    setObjectName("tarifform");
    setWindowTitle("Kostometer  V2.1");
    // With CustomizeWindowHint the title bar gets just the parts named here. The maximize button
    // is left out, which suits a window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont systemschrift("Liberation Sans");
    systemschrift.setStyleHint(QFont::SansSerif);
    // Sized in pixels, not points, so the text keeps fitting the fixed pixel positions on a screen
    // with another resolution.
    systemschrift.setPixelSize(13);
    setFont(systemschrift);
    setFixedSize(fensterbreite, fensterhoehe);
    steuerelementeanlegen();
    HHint1 = new THHint(this);

    zeitgeber = new QTimer(this);
    zeitgeber->setObjectName("zeitgeber");
    zeitgeber->setInterval(zeitgeberintervall);
    connect(zeitgeber, &QTimer::timeout, this, &Ttarifform::zeitgeberTimer);
    // The clock runs from here on, not just during a call, because its tick also polls the watched
    // line and so finds the start of a call.
    zeitgeber->start();

    // Not started here: dialupClick starts it, and the last tone, a second click or the start of a
    // call stops it.
    freitimer = new QTimer(this);
    freitimer->setObjectName("freitimer");
    freitimer->setInterval(freitimerintervall);
    connect(freitimer, &QTimer::timeout, this, &Ttarifform::freitimerTimer);
}

Ttarifform::~Ttarifform() = default;

Tprotokolldialog* Ttarifform::protokolldialog()
{
    // Made at first use and then kept; the window owns it as its parent.
    if (!protokolldialog_)
        protokolldialog_ = new Tprotokolldialog(kontext_, this);
    // Passed at each request, so a limit changed through monatsgrenzeClick reaches a dialog that
    // already exists.
    protokolldialog_->setzgrenze(textzubetrag(einstellungen_.monatsgrenze));
    return protokolldialog_;
}

void Ttarifform::monatsgrenzeClick()
{
    bool ok = false;
    const double grenze = QInputDialog::getDouble(
        this, "Monatsgrenze", QString::fromUtf8("Grenze der Kosten eines Monats in DM (0 für keine):"),
        textzubetrag(einstellungen_.monatsgrenze), 0, 1e6, 2, &ok);
    // Cancel leaves the old limit. The new one is held in einstellungen_ as text and goes to disk
    // when sichern runs.
    if (ok)
        einstellungen_.monatsgrenze = betragzutext(grenze, 0, 2, '.', 0);
}

Tnedittarif* Ttarifform::nedittarif()
{
    if (!nedittarif_)
        nedittarif_ = new Tnedittarif(this);
    return nedittarif_;
}

Tmodemsetup* Ttarifform::modemsetup()
{
    if (!modemsetup_)
        modemsetup_ = new Tmodemsetup(this);
    return modemsetup_;
}

// Places the controls at fixed pixel positions. Siblings made later lie above earlier ones, so the
// order of creation is also the stacking order: frames come first, then what stands on them.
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
    // Eight characters are the longest text the validator in tastaturbedienung accepts: five
    // digits, a colon and two digits, as in 99999:59.
    dauer->setMaxLength(8);
    QFont dauerschrift("Liberation Sans");
    dauerschrift.setStyleHint(QFont::SansSerif);
    dauerschrift.setPixelSize(28);
    dauerschrift.setBold(true);
    dauer->setFont(dauerschrift);
    // The field covers its place, so the second's new text repaints the field alone.
    dauer->setAttribute(Qt::WA_OpaquePaintEvent);
    // Typing and the clock's setText both raise this signal, so this one connection refreshes the
    // display in both cases.
    connect(dauer, &QLineEdit::textChanged, this, &Ttarifform::dauerChange);

    zeigerrahmen = rahmen("zeigerrahmen", {12, 72, 113, 25}, QFrame::Sunken);
    // A child of its frame, unlike the other controls, so its position counts from the frame's
    // corner. 105 by 17 at (4, 4) leaves 4 pixels on each side of the 113 by 25 frame.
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

    kostengrund = new QFrame(this);
    kostengrund->setObjectName("kostengrund");
    kostengrund->setGeometry(64, 100, 61, 25);
    kostengrund->setAutoFillBackground(true);
    kostengrund->setStyleSheet("background: white; border: 1px solid black;");

    kostenfeld = new QLabel(this);
    kostenfeld->setObjectName("kostenfeld");
    // The label begins 24 pixels left of the white box (40 against 64), so a right-aligned amount
    // wider than the box still has room. Its background is transparent to let the box show
    // through.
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

    modemrahmen = rahmen("modemrahmen", {340, 52, 107, 41}, QFrame::Raised);
    modemgreen = new QLabel(this);
    modemgreen->setObjectName("modemgreen");
    modemgreen->setGeometry(344, 56, 17, 17);
    modemgreen->setPixmap(lampe("lampe_gruen"));
    // The red lamp lies on the same spot as the green one and above it, so showing or hiding the
    // red one is enough to switch between them.
    modemred = new QLabel(this);
    modemred->setObjectName("modemred");
    modemred->setGeometry(344, 56, 17, 17);
    modemred->setPixmap(lampe("lampe_rot"));
    modemred->hide();

    const QString modemhinweis = hinweis("Modemüberwachung umschalten.@Die Leitung wird nur abgefragt, nie belegt.");
    modemonlinelabel = new QLabel("Verbindung", this);
    modemonlinelabel->setObjectName("modemonlinelabel");
    modemonlinelabel->setGeometry(364, 56, 73, 16);
    // Needed for lampesetzen: without it the palette's window colour would not be painted behind
    // the text.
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
    // The button is hidden; the same slot is reached through the entry in the context menu.
    modemsetupaufruf->hide();
    connect(modemsetupaufruf, &QToolButton::clicked, this, &Ttarifform::modemsetupaufrufClick);

    Telefonnummer = new QComboBox(this);
    Telefonnummer->setObjectName("Telefonnummer");
    Telefonnummer->setGeometry(132, 100, 257, 24);
    Telefonnummer->setEditable(false);
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen"));
    // The activated signal comes from the user's choice, not from setCurrentIndex. Code that
    // selects another entry therefore has to call TelefonnummerChange itself.
    connect(Telefonnummer, &QComboBox::activated, this, &Ttarifform::TelefonnummerClick);

    dialup = knopf("dialup", {372, 100, 23, 24}, QString(), "waehlen");
    dialup->setCheckable(true);
    dialup->setAutoRaise(true);
    dialup->setEnabled(false);
    dialup->setToolTip(hinweis("Mit diesem Schalter können Sie den Zielteil-@nehmer mit dem Modem direkt anwählen."));
    dialup->hide();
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
    // These three need a chosen entry to work on; TelefonnummerChange switches them with the
    // choice.
    auswahlweg->setEnabled(false);
    editnummer->setEnabled(false);
    loeschnummer->setEnabled(false);
    connect(auswahlweg, &QToolButton::clicked, this, &Ttarifform::auswahlwegClick);
    connect(editnummer, &QToolButton::clicked, this, &Ttarifform::editnummerClick);
    connect(addnummer, &QToolButton::clicked, this, &Ttarifform::addnummerClick);
    connect(loeschnummer, &QToolButton::clicked, this, &Ttarifform::loeschnummerClick);

    blackframe = new QFrame(this);
    blackframe->setObjectName("blackframe");
    // Made before the grid so that it lies beneath it as a shadow. The size here is provisional:
    // gitterzeigen fits it to the measured grid.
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
    // Gitterdelegat draws the lines itself, so the view's own grid would double them.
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
    // The view does not take ownership of a delegate; the parent given here sees to its deletion.
    tarife->setItemDelegate(new Gitterdelegat(tarife));
    tarife->setFont(font());
    tarife->setAutoFillBackground(true);
    for (int r = 0; r < zeilenzahl; ++r)
        for (int c = 0; c < spaltenzahl; ++c) {
            // Grid column c stands for zone c - 1, so column 2 asks for the price of zone 1. Each
            // cell gets an item here, which lets gitterzeigen and zellewiederherstellen use
            // item(r, c) without a test for null.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Only cells with an amount can be chosen: not the headings, not the marker
            // column, not a band and zone that do not exist.
            if (r == 0 || c <= 1 || tarifpreis(r, c - 1) <= 0)
                item->setFlags(Qt::ItemIsEnabled);
            else
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tarife->setItem(r, c, item);
        }
    // Set before the signals are connected, so no refresh runs while the window is still being
    // built. The cell is a placeholder until zellewiederherstellen picks one with an amount.
    tarife->setCurrentCell(1, 1);
    connect(tarife, &QTableWidget::cellClicked, this, &Ttarifform::tarifeClick);
    // Keyboard moves of the selection refresh like a click does.
    connect(tarife, &QTableWidget::currentCellChanged, this, [this] { tarifeClick(); });

    // Still empty: systemmenueanlegen fills it at the first show, once the settings behind its
    // checkable entries have been read.
    kontextmenue_ = new QMenu(this);
    tastaturbedienung();
    kontextmenue_->setObjectName("systemmenue");
}

// Adds keyboard and screen reader access to controls that already exist, so it has to run after
// they have all been made.
void Ttarifform::tastaturbedienung()
{
    // A label reads its ampersand as a shortcut, here Alt+D, only when it has a buddy. The
    // ampersand then no longer takes up room, so the label is measured again.
    dauerlabel->setBuddy(dauer);
    dauerlabel->adjustSize();
    dauer->setAccessibleName(QString::fromUtf8("Gesprächsdauer"));
    // A duration is minutes with an optional ":ss" (seconds 0 to 59) or minutes with
    // decimals, never negative; what cannot be read cannot be typed.
    dauer->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}(:([0-5]\\d?)?|[.,]\\d{0,2})?")), dauer));
    // Runs in addition to dauerChange on the same signal. During a call the field is read-only and
    // its text comes from the clock, so it is not judged by the validator's pattern.
    connect(dauer, &QLineEdit::textChanged, this, [this] {
        // A text that is set, not typed (a stored one), is marked when it cannot be read.
        const bool lesbar = dauer->isReadOnly() || dauer->hasAcceptableInput();
        // The property remembers the last state, so the style sheet is set only when readable
        // turns to unreadable or back, not at each second's new text. A property not yet set reads
        // as false, which matches an unmarked field.
        if (dauer->property("unlesbar").toBool() != !lesbar) {
            dauer->setProperty("unlesbar", !lesbar);
            dauer->setStyleSheet(lesbar ? QString() : QStringLiteral("QLineEdit { border: 2px solid red; }"));
        }
    });
    // The phone book list has no label of its own; Alt+T reaches it.
    auto* telefonbuchtaste = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_T), this);
    connect(telefonbuchtaste, &QShortcut::activated, this, [this] { Telefonnummer->setFocus(Qt::ShortcutFocusReason); });
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen (Alt+T)"));
    Telefonnummer->setAccessibleName("Telefonbuch");
    // Every button that shows only a picture has a name for screen readers.
    const std::pair<QToolButton*, const char*> namen[] = {
        {protokollview, "Protokoll anzeigen"},      {modemsetupaufruf, "Modem einstellen"},
        {dialup, "Anwählen"},                       {auswahlweg, "Telefonbuchauswahl entfernen"},
        {editnummer, "Telefonbucheintrag bearbeiten"}, {addnummer, "Telefonbucheintrag hinzufügen"},
        {loeschnummer, "Telefonbucheintrag löschen"},
    };
    for (const auto& [knopf, name] : namen) {
        knopf->setAccessibleName(QString::fromUtf8(name));
        // A tool button takes the focus by Tab alone unless told otherwise; this lets a click give
        // it the focus too.
        knopf->setFocusPolicy(Qt::StrongFocus);
    }
    for (QToolButton* b : {Start, Ende, Beenden})
        b->setFocusPolicy(Qt::StrongFocus);
    // From top left to bottom right.
    QWidget* reihe[] = {dauer, Start, Ende, protokoll, protokollview, Beenden, modemueberwachung,
                        Telefonnummer, auswahlweg, editnummer, addnummer, loeschnummer, tarife};
    // Each call puts one widget directly behind its predecessor, so the chain has to be set from
    // front to back. The two hidden buttons are not part of it.
    for (size_t i = 1; i < std::size(reihe); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);
}

// Sets just the colours of the label beside the lamp: black text for red, grey otherwise. The lamp
// pictures are switched by the callers, which have to do both.
void Ttarifform::lampesetzen(bool rot)
{
    QPalette p = modemonlinelabel->palette();
    p.setColor(QPalette::WindowText, rot ? QColor(Qt::black) : festgrau);
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    modemonlinelabel->setPalette(p);
}

// Must run after einstellungenlesen, because the checkable entries take their first state from
// einstellungen_.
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
    kontextmenue_->addAction("Mo&dem einstellen...", this, &Ttarifform::modemsetupaufrufClick);
    kontextmenue_->addAction("Monats&grenze...", this, &Ttarifform::monatsgrenzeClick);
    // The unit sound, in both menus; the two entries show one setting.
    auto tonaktion = [this](QMenu* m) {
        QAction* a = m->addAction("&Ton");
        a->setObjectName("ton");
        a->setCheckable(true);
        // Checked before the connection is made, so showing the stored state does not count as a
        // change by the user.
        a->setChecked(einstellungen_.ton);
        // Changing the other entry raises its own toggled signal and enters this code a second
        // time. By then both entries agree, so nothing more is set and the recursion ends.
        // Example: one entry is switched off, this switches off the other, and the nested call
        // finds both off.
        connect(a, &QAction::toggled, this, [this](bool an) {
            einstellungen_.ton = an;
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
    traymeldungaktion_->setChecked(einstellungen_.traymeldung);
    connect(traymeldungaktion_, &QAction::toggled, this, [this](bool an) { einstellungen_.traymeldung = an; });

    // Without a tray no icon is made here; the code that sets the tooltip or shows messages tests
    // tray_ first.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(symbol("kostometer"), this);
        tray_->setToolTip("Kostometer");
        // The tray icon does not own its context menu, so the window is made its parent.
        auto* menue = new QMenu(this);
        menue->addAction("&Wiederherstellen", this, [this] { showNormal(); activateWindow(); });
        eintraege(menue);
        menue->addSeparator();
        tonaktion(menue);
        menue->addAction("B&eenden", this, &Ttarifform::BeendenClick);
        tray_->setContextMenu(menue);
        // Trigger is the plain click on the icon, which toggles between minimized and normal; the
        // context menu comes up without this code.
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
    // The low four bits are masked off before the comparison, so a value up to 15 above a command
    // still counts as that command. For a match, befehlstart and befehlstopp must themselves have
    // these bits at zero.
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
    // A show event comes again whenever the window is shown anew, but settings and menus may be
    // set up once only. The flag is set before FormShow so that a show event raised in there
    // cannot start it again. Do not confuse it with gezeigt, which holds the cell texts last
    // drawn.
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
}


// The order matters: the settings come first, since the menus, the restored cell and the phone
// book choice all read them.
void Ttarifform::FormShow()
{
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    einstellungenlesen();
    systemmenueanlegen();
    verbleibend->setMaximum(zeigerskala);
    verbleibend->setMinimum(0);
    verbleibend->setValue(0);
    // An instance that is not the first shows no line state. waechterstart and gespraechbeendet
    // test the same flag, or they would bring the hidden red lamp back.
    if (!kontext_.ersteinstanz) {
        modemonlinelabel->hide();
        modemgreen->hide();
        modemred->hide();
    }
    zellewiederherstellen();
    TelefonnummerChange();
    anzeigeaktualisieren();
}

// letztezelle packs column and row into one number, as sichern writes it: 43 is column 4, row 3.
// That holds as long as the row has a single digit.
void Ttarifform::zellewiederherstellen()
{
    // The cell chosen last, or on a first run the City cell of the band in force now.
    int spalte = einstellungen_.letztezelle / 10, zeile = einstellungen_.letztezelle % 10;
    // The stored number may be anything, so the range is tested before item(), which gives null
    // outside the grid. The flag then turns away headings and cells without an amount.
    const auto waehlbar = [this](int c, int r) {
        return r >= 0 && r < zeilenzahl && c >= 0 && c < spaltenzahl &&
               (tarife->item(r, c)->flags() & Qt::ItemIsSelectable);
    };
    if (!waehlbar(spalte, zeile)) {
        const Tzeitpunkt jetzt = this->jetzt().wand;
        // The plan is asked with the day type and the minute of the day: second 45000, half past
        // twelve, is minute 750.
        const Ttarifbaender b = tarifplan(wochenendtag(tagvon(jetzt)), static_cast<int16_t>(sekundevon(jetzt) / 60));
        spalte = zonecity + 1;
        // The band number serves directly as the grid row. Row 0 is the heading, so a band of 0 is
        // replaced by the row of zeitfreizeit.
        zeile = b.neu96 ? b.neu96 : zeitfreizeit;
    }
    tarife->setCurrentCell(zeile, spalte);
}

Tzelle Ttarifform::gewaehltezelle() const
{
    // Column first, then row: the reverse of Qt's setCurrentCell and item, which take the row
    // first.
    return {tarife->currentColumn(), tarife->currentRow()};
}

// Writes the changed texts into the grid, then fits rows, window, frame, shadow and columns to
// them. The comparison with gezeigt keeps a refresh during a call cheap, as most steps change no
// cell.
void Ttarifform::gitterzeigen(const Tanzeige& anzeige)
{
    const QFontMetrics fm(tarife->font());
    // True until the first measurement, so the sizes are fitted once even if no text differs from
    // the initial empty ones.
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
    // Two pixels of room and the line below are added to the font's height: a font 15 pixels high
    // gives rows of 19.
    const int h = std::max(1, fm.height()) + 2 + gitterlinie;
    for (int r = 0; r < zeilenzahl; ++r) {
        if (tarife->rowHeight(r) != h)
            tarife->setRowHeight(r, h);
        summe += tarife->rowHeight(r);
    }
    // One pixel less than the rows need, so of the last row's lower line a single pixel stays
    // visible.
    summe -= 1;

    // Window fit, each size written only when it differs.
    if (tarife->height() != summe)
        tarife->resize(tarife->width(), summe);
    // With the grid at y 132 and a sum of 120, the window becomes 267 high and the frame 257. The
    // frame starts at y 4, so it ends 6 pixels above the window's lower edge.
    const int hoehe = tarife->y() + summe + 15;
    if (height() != hoehe)
        setFixedHeight(hoehe);
    if (frame3d->height() != hoehe - 10)
        frame3d->resize(frame3d->width(), hoehe - 10);
    // As large as the grid but moved 5 pixels right and down, so just a strip at those two edges
    // shows as a shadow.
    const QRect schatten(tarife->x() + 5, tarife->y() + 5, tarife->width(), tarife->height());
    if (blackframe->geometry() != schatten)
        blackframe->setGeometry(schatten);

    // Column fit; the grid keeps its own width.
    for (int c = 0; c < spaltenzahl; ++c) {
        // Starts at 1 so that an empty column still gets a width. A widest text of 30 pixels gives
        // a column of 39: the delegate uses 2 for the line and 4 for its margins, which leaves 3
        // spare.
        int w = 1;
        for (int r = 0; r < zeilenzahl; ++r)
            w = std::max(w, fm.horizontalAdvance(tarife->item(r, c)->text()));
        if (tarife->columnWidth(c) != w + 7 + gitterlinie)
            tarife->setColumnWidth(c, w + 7 + gitterlinie);
    }
}

// The one place where the window's figures are computed. It works from the text in the duration
// field, so a typed duration and a running call take the same path.
void Ttarifform::anzeigeaktualisieren()
{
    // Nothing is computed while minimized, so the cost held by gespraech_ does not advance either.
    // gespraechbeendet therefore works out the final cost itself and does not rely on the last
    // refresh.
    if (isMinimized())
        return;
    // One moment serves both the call's cost and the rates, so the two cannot fall on different
    // sides of a band change.
    const Tmoment moment = jetzt();
    const double minuten = dauerlesen(qstringzucp1252(dauer->text()));
    const Tanzeige& a = rechner_.berechnen(minuten, gewaehltezelle(), gewaehlteposition() > 0,
                                           gespraech_.eintragskosten(moment, minuten), moment.wand);
    gitterzeigen(a);
    // Without a gauge value the bar keeps its last position.
    if (a.zeiger)
        verbleibend->setValue(*a.zeiger);  // a value outside 0..1000 is not taken
    // kostenmelden has to run even with the sound switched off, because it also updates the cost
    // text that is read back here for the field and the title.
    const bool ton = gespraech_.kostenmelden(a.kostentext);
    const QString kosten = cp1252zuqstring(gespraech_.kostentext());
    if (kostenfeld->text() != kosten)
        kostenfeld->setText(kosten);
    if (ton && einstellungen_.ton)
        kontext_.tonspielen("remind.wav");
    titelsetzen();
}

// Reads the duration from the field, so the field must be up to date first. With 03:25 and a cost
// of 1,20 the title begins "03:25 · 1,20 DM – "; without a cost the middle part is left out.
void Ttarifform::titelsetzen()
{
    // While a call runs its time and cost stand in the title and the tray's tooltip.
    QString titel = QStringLiteral("Kostometer  V2.1");
    QString hinweis = QStringLiteral("Kostometer");
    if (gespraech_.laeuft()) {
        QString stand = dauer->text();
        if (!gespraech_.kostentext().empty())
            stand += QString::fromUtf8(" \u00b7 %1 DM").arg(cp1252zuqstring(gespraech_.kostentext()));
        titel = stand + QString::fromUtf8(" \u2013 ") + titel;
        hinweis = stand + QString::fromUtf8(" \u2013 ") + hinweis;
    }
    // Compared first, so a refresh that changes nothing sends nothing to the window manager or the
    // tray.
    if (windowTitle() != titel)
        setWindowTitle(titel);
    if (tray_ && tray_->toolTip() != hinweis)
        tray_->setToolTip(hinweis);
}

void Ttarifform::dauerChange()
{
    anzeigeaktualisieren();
}

void Ttarifform::tarifeClick()
{
    anzeigeaktualisieren();
}

// Position 0 is the empty list item or no choice at all, and then there is no entry's tariff, just
// the general rates of the grid.
std::optional<Tnummertarif> Ttarifform::gewaehltertarif() const
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return std::nullopt;
    return telefonbuch_.eintrag(p).tarif();
}

void Ttarifform::StartClick()
{
    // The state changes before the display, since anfangzeigen builds the title from laeuft(). The
    // duration itself appears with the clock's next tick.
    gespraech_.starten(jetzt(), gewaehltertarif());
    anfangzeigen();
    if (!zeitgeber->isActive())
        zeitgeber->start();
}

void Ttarifform::EndeClick()
{
    // Read before the stop and handed on, so the log follows the box as it stood when the user
    // pressed Stop.
    const bool protokollieren = protokoll->isChecked();
    const auto ende = gespraech_.stoppen(jetzt());
    // With no ended call to report, lamp, log and messages stay untouched. beenden relies on this,
    // as it calls here on each exit whether a call runs or not.
    if (!ende)
        return;
    gespraechbeendet(*ende, protokollieren);
}

void Ttarifform::anfangzeigen()
{
    // A dial-out in progress ends with the call's start.
    if (dialup->isChecked()) {
        // setChecked does not raise clicked, so dialupClick does not run and the timer has to be
        // stopped here.
        dialup->setChecked(false);
        freitimer->stop();
    }
    kontext_.tonspielen("vfunk.wav");
    dauer->setReadOnly(true);  // the clock writes the duration during a call
    titelsetzen();
}

// Start of a call that the watch or a remote command began. It differs from the button's start by
// the red lamp, which only the first instance shows.
void Ttarifform::waechterstart()
{
    if (kontext_.ersteinstanz) {
        modemred->show();
        lampesetzen(true);
    }
    anfangzeigen();
}

// Common end of a call, whether stopped by the button, the watch, a remote command or the
// program's exit. ende is taken by value because its cost is filled in here, before the log and
// the message use it.
void Ttarifform::gespraechbeendet(Tgespraechsende ende, bool protokollieren)
{
    dauer->setReadOnly(false);
    // The cost of the whole call, also one shorter than the next refresh.
    ende.kostentext = gespraechskosten(ende.laenge, ende.start, gewaehltezelle(),
                                       gewaehlteposition() > 0 ? gespraech_.eintragstarif() : std::nullopt);
    // The return value, which asks for the unit sound, is not used: the end of a call sounds no
    // unit.
    gespraech_.kostenmelden(ende.kostentext);
    kostenfeld->setText(cp1252zuqstring(gespraech_.kostentext()));
    titelsetzen();
    // After the user's Stop of a watch call the lamp stays red; otherwise it goes green.
    if (kontext_.ersteinstanz) {
        modemred->setVisible(gespraech_.modemgespraech());
        lampesetzen(gespraech_.modemgespraech());
    }
    if (protokollieren) {
        kontext_.tonspielen("vfunk.wav");
        protokollschreiben(ende);
    }
    if (einstellungen_.traymeldung) {
        QString text = QString::fromUtf8("Gespräch beendet: %1").arg(cp1252zuqstring(::dauertext(angezeigtesekunden(ende.laenge))));
        if (!ende.kostentext.empty())
            text += QString::fromUtf8(", Kosten %1 DM").arg(cp1252zuqstring(ende.kostentext));
        // Kept even when no tray is there to show it.
        letztetraymeldung_ = text;
        if (tray_ && tray_->isVisible())
            tray_->showMessage("Kostometer", text, QSystemTrayIcon::Information, 8000);
    }
}

void Ttarifform::protokollschreiben(const Tgespraechsende& ende)
{
    Tprotokolleintrag e;
    e.start = ende.start;
    e.laenge = Tdauer{ende.laenge};
    e.kostentext = ende.kostentext;
    e.modem = ende.modem;
    // Without a chosen entry the log line keeps an empty entry text.
    if (const int p = gewaehlteposition(); p > 0)
        e.eintrag = telefonbuch_.eintrag(p).protokolltext();
    Tprotokollergebnis ergebnis;
    // Without a program folder nothing is written and the reason alone is set. The leading ::
    // below calls the free function, which this method of the same name would otherwise hide.
    if (kontext_.pfade.programmverzeichnis.empty())
        ergebnis.grund = keinordner;
    else
        ergebnis = ::protokollschreiben(kontext_.pfade.programmverzeichnis, e);
    // The check is given the month's sum from before and after this entry, so it can tell the call
    // that crosses the limit from one made when it was already crossed.
    if (ergebnis.geschrieben && grenzeueberschritten(ergebnis.vorher, ergebnis.nachher, Tbetrag::ausdm(textzubetrag(einstellungen_.monatsgrenze)))) {
        const QString text = QString::fromUtf8("Die Kosten dieses Monats (%1 DM) haben die Grenze von %2 DM überschritten.")
                                 .arg(QString::fromStdString(betragtext(ergebnis.nachher)),
                                      cp1252zuqstring(einstellungen_.monatsgrenze));
        letztegrenzmeldung_ = text;
        if (tray_ && tray_->isVisible())
            tray_->showMessage("Kostometer", text, QSystemTrayIcon::Warning, 10000);
        // Shown from the event loop, not from here: a modal box would hold up the clock's tick or
        // the remote answer that led to this point. The text is captured by value because this
        // function has returned by then. During the exit no box is queued.
        if (!imbeenden_)
            QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, "Kostometer", text); });
    }
    if (!ergebnis.geschrieben) {
        // The entry is shown, so the user can note what the log could not take.
        const QString text = schreibfehlertext(ergebnis.datei, ergebnis.grund) +
                             QString::fromUtf8("\nNicht eingetragen: ") + cp1252zuqstring(ergebnis.zeile);
        if (imbeenden_) {
            beendenfehler_ << text;
            return;
        }
        // Told only once the stop has completed, so the call never keeps running.
        QTimer::singleShot(0, this, [this, text] { QMessageBox::critical(this, "Kostometer", text); });
    }
}

QString Ttarifform::schreibfehlertext(const std::filesystem::path& datei, const std::string& grund)
{
    QString text = QString::fromUtf8("Kann nicht nach %1 schreiben").arg(QString::fromStdString(datei.string()));
    if (!grund.empty())
        text += QStringLiteral(": ") + QString::fromStdString(grund);
    return text;
}

void Ttarifform::fehlermelden(const std::filesystem::path& datei, const std::string& grund)
{
    QMessageBox::critical(this, "Kostometer", schreibfehlertext(datei, grund));
}

// Built from the settings at each tick, so a choice made in the modem dialog counts from the next
// tick on. The values are matched by position and must keep this order.
Tquellenwahl Ttarifform::quellenwahl() const
{
    const Tmodemwerte& m = einstellungen_.modem;
    return {m.modeman, m.nurwindowsports, m.geraet, m.netzschnittstelle};
}

// Passes the running time on to the display. A tick that finds the same text writes nothing and so
// causes no recomputation, which means the clock may tick more often than the text changes.
void Ttarifform::dauerzeigen(const Tmoment& moment)
{
    if (!gespraech_.laeuft())
        return;
    const QString text = cp1252zuqstring(gespraech_.dauertext(moment));
    if (dauer->text() != text)
        dauer->setText(text);  // its change refreshes the display
}

void Ttarifform::zeitgeberTimer()
{
    // The tests run from cheap to costly: with the watch box off or no watcher made, the line is
    // not asked at all and counts as having no carrier.
    const bool traeger = modemueberwachung->isChecked() && waechter_ && waechter_->verbindung(quellenwahl());
    std::optional<Tgespraechsende> ende;
    const Tmoment moment = jetzt();
    // The log is decided before the stop, as at the user's Stop.
    const bool protokollieren = protokoll->isChecked();
    // ticken decides from the carrier whether a call begins or ends. The chosen tariff goes along
    // for a call that starts in this very tick.
    switch (gespraech_.ticken(moment, traeger, kontext_.ersteinstanz, gewaehltertarif(), ende)) {
    case Tticken::gestartet:
        waechterstart();
        break;
    case Tticken::gestoppt:
        if (ende)
            gespraechbeendet(*ende, protokollieren);
        break;
    case Tticken::nichts:
        break;
    }
    // Uses the same moment as ticken, so the time shown matches the one the call was judged by.
    dauerzeigen(moment);
}

// Carries out one remote request and answers with text: an error, or the state after the command
// has taken effect. Start and stop go through the same display steps as the watch.
std::string Ttarifform::fernbefehl(const std::string& zeile)
{
    const auto gelesen = fernanfragelesen(zeile);
    // The parsed result holds either an error or a request. Returning here is what makes the
    // std::get below valid.
    if (const auto* fehler = std::get_if<Tfernfehler>(&gelesen))
        return fernfehlertext(fehler->grund);
    const Tfernanfrage& anfrage = std::get<Tfernanfrage>(gelesen);
    const Tmoment moment = jetzt();
    switch (anfrage.art) {
    case Tfernart::start: {
        // A running call keeps its entry; the name in the request counts only when no call runs.
        if (!anfrage.eintrag.empty() && !gespraech_.laeuft()) {
            // The entry is chosen in the list as the user would, so display and log follow it.
            const int index = listenindex(utf8zucp1252(anfrage.eintrag));
            // An unknown name ends the request before anything has changed: no call starts and the
            // list keeps its choice.
            if (index < 0)
                return fernfehlertext("Kein Eintrag \xE2\x80\x9E" + anfrage.eintrag + "\xE2\x80\x9C im Telefonbuch");
            Telefonnummer->setCurrentIndex(index);
            TelefonnummerChange();
        }
        // The tariff is read after the choice above, so the call starts with the entry just named.
        // The duration is shown at once instead of waiting for the next tick.
        if (gespraech_.fernstarten(moment, gewaehltertarif()) == Tfernwirkung::gestartet) {
            waechterstart();
            dauerzeigen(moment);
        }
        break;
    }
    case Tfernart::stopp: {
        const bool protokollieren = protokoll->isChecked();
        std::optional<Tgespraechsende> ende;
        // As at the watch's stop, the end is handled only when a call was in fact ended.
        if (gespraech_.fernstoppen(moment, ende) == Tfernwirkung::gestoppt && ende)
            gespraechbeendet(*ende, protokollieren);
        break;
    }
    case Tfernart::status:
        break;
    }
    Tfernstatus status;
    status.laeuft = gespraech_.laeuft();
    status.modem = gespraech_.modemgespraech();
    // During a call the time is computed afresh for the answer; otherwise it is the field's text,
    // from the last call or typed by the user.
    status.dauer = gespraech_.laeuft() ? gespraech_.dauertext(jetzt()) : qstringzucp1252(dauer->text());
    status.kosten = gespraech_.kostentext();
    return fernantworttext(status);
}

void Ttarifform::protokollviewClick()
{
    protokolldialog()->exec();
}

void Ttarifform::BeendenClick()
{
    // The last window closed ends the message loop.
    if (beenden(true))
        close();
}

// Saves, stops the call and gathers the errors into one message. It returns false only when the
// user declines to leave; nothing has been stopped then, and a later attempt saves again.
bool Ttarifform::beenden(bool fragen)
{
    if (beendet_)
        return true;
    // The settings hold the duration shown before the call is stopped.
    QStringList fehler = sichern();
    // Just the Beenden command asks. On the other ways out the end goes on and the errors are told
    // at the end.
    if (!fehler.isEmpty() && fragen) {
        QMessageBox box(QMessageBox::Warning, "Kostometer",
                        fehler.join('\n') + QString::fromUtf8("\n\nTrotzdem beenden?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;  // the window stays, and so does the call
        // The user has seen these errors in the question, so only a failure of the stop below is
        // still reported.
        fehler.clear();
    }
    // The stop's log failure goes into this end's one message.
    imbeenden_ = true;
    EndeClick();
    imbeenden_ = false;
    fehler += beendenfehler_;
    beendenfehler_.clear();
    beendet_ = true;
    if (!fehler.isEmpty()) {
        // Printed always, shown when there is a window to show it on; the run ends anyway.
        for (const QString& f : fehler)
            std::fprintf(stderr, "kostometer: %s\n", qPrintable(f));
        if (isVisible())
            QMessageBox::critical(this, "Kostometer", fehler.join('\n'));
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

int Ttarifform::gewaehlteposition() const
{
    // Turns the list's choice into a phone book position, counted from 1. No selection and the
    // empty item both give 0, so callers test for greater than 0.
    const int i = Telefonnummer->currentIndex();
    return i < 0 ? 0 : Telefonnummer->itemData(i).toInt();
}

std::string Ttarifform::listentext() const
{
    return qstringzucp1252(Telefonnummer->currentText());
}

// Position and list index differ because the list is sorted. If entry 1 shows Zoo and entry 2
// Anna, the list is empty, Anna, Zoo, and position 1 is found at index 2.
int Ttarifform::listenindex(int position) const
{
    if (position <= 0)
        return -1;
    return Telefonnummer->findData(position);
}

// Looks for the whole text with its case; -1 means not found. Of several entries shown alike the
// first in the list is taken, so code that knows the position uses the other overload.
int Ttarifform::listenindex(const std::string& text) const
{
    return Telefonnummer->findText(cp1252zuqstring(text), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void Ttarifform::listefuellen()
{
    // Each item carries its entry's position, so two entries shown alike stay apart.
    std::vector<std::pair<QString, int>> eintraege;
    // The item for no choice. It is added first and the sort is stable, so it stays ahead even of
    // an entry with an empty text, and index 0 can be relied on to mean no entry.
    eintraege.emplace_back(QString(), 0);
    for (int p = 1; p <= telefonbuch_.anzahl(); ++p)
        eintraege.emplace_back(cp1252zuqstring(telefonbuch_.eintrag(p).anzeigetext()), p);
    // A sorted list, as the list control sorts: without case, the empty item first.
    std::stable_sort(eintraege.begin(), eintraege.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    Telefonnummer->clear();
    for (const auto& [text, position] : eintraege)
        Telefonnummer->addItem(text, position);
    // A combo box selects its first item by itself when it is filled. This undoes that, and the
    // caller then sets the choice it wants.
    Telefonnummer->setCurrentIndex(-1);
}

// Has to run after each change of the choice. gespraech_ gets the new tariff before the refresh,
// because the refresh asks it for the cost by that entry.
void Ttarifform::TelefonnummerChange()
{
    const bool gewaehlt = gewaehlteposition() > 0;
    gespraech_.eintragsetzen(gewaehltertarif());
    for (QToolButton* b : {auswahlweg, editnummer, loeschnummer, dialup})
        b->setEnabled(gewaehlt);
    anzeigeaktualisieren();
}

void Ttarifform::TelefonnummerClick()
{
    TelefonnummerChange();
}

void Ttarifform::auswahlwegClick()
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
    Tbucheintrag neu;
    // A new record without a chosen entry: its standard rows span the whole day, so
    // rates typed into them are shown and kept at the next edit.
    Tnummertarif t;
    // Slots are counted from 1 and stored from 0, so 9 and 10 are elements 8 and 9. The end is
    // 82800 + 3540 = 86340 seconds, which is 23:59.
    for (int k = 9; k <= 10; ++k) {
        t.slot[k - 1].beginn = 0;
        t.slot[k - 1].ende = 23 * 3600 + 59 * 60;
    }
    neu.setztarif(t);
    // A chosen entry serves as the template and replaces the standard record made above.
    if (const int p = gewaehlteposition(); p > 0)
        neu = telefonbuch_.eintrag(p);
    Tnedittarif* editor = nedittarif();
    editor->eintragzeigen(neu);
    // Up to here only a copy was worked on, so Cancel leaves the phone book as it was.
    if (editor->exec() != QDialog::Accepted)
        return;
    neu = editor->eintraglesen(neu);
    platzhaltersetzen(neu);
    telefonbuch_.eintraganhaengen(neu);
    listefuellen();
    // The new entry was appended, so its position equals the number of entries; its place in the
    // sorted list has to be looked up.
    Telefonnummer->setCurrentIndex(listenindex(telefonbuch_.anzahl()));
    TelefonnummerChange();
    // Last, because saving can bring in entries of another instance and refill the list; it then
    // keeps the choice made above.
    buchgeaendert();
}

void Ttarifform::editnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    Tnedittarif* editor = nedittarif();
    Tbucheintrag e = telefonbuch_.eintrag(p);
    editor->eintragzeigen(e);
    if (editor->exec() != QDialog::Accepted)
        return;
    e = editor->eintraglesen(e);
    platzhaltersetzen(e);
    telefonbuch_.setzeintrag(p, e);
    listefuellen();
    // The position stays the same, but a changed name may have moved the entry within the sorted
    // list.
    Telefonnummer->setCurrentIndex(listenindex(p));
    TelefonnummerChange();
    buchgeaendert();
}

void Ttarifform::loeschnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    const auto antwort = QMessageBox::question(
        this, QString::fromUtf8("Eintrag löschen"),
        QString::fromUtf8("Soll diese Telefonnummer tatsächlich aus dem Telefonbuch gelöscht werden?"),
        QMessageBox::Yes | QMessageBox::No);
    if (antwort != QMessageBox::Yes)
        return;
    telefonbuch_.eintragloeschen(p);
    // The items still carry the positions from before the deletion, so the list has to be rebuilt
    // before a position is read from it again.
    listefuellen();
    Telefonnummer->setCurrentIndex(0);
    TelefonnummerChange();
    buchgeaendert();
}

// ---------------------------------------------------------------- settings

void Ttarifform::einstellungenlesen()
{
    // With an empty folder path the settings keep the values they had from the start, and below
    // the phone book stays as it is.
    if (!kontext_.pfade.windowsverzeichnis.empty())
        einstellungen_ = ::einstellungenlesen(kontext_.pfade.profildatei());
    if (!kontext_.pfade.programmverzeichnis.empty())
        telefonbuch_.buchladen(kontext_.pfade.telefonbuchdatei());
    // The book as it was loaded, kept as the common base against which buchsichern merges later.
    basis_ = telefonbuch_.eintraege();
    listefuellen();
    protokoll->setChecked(einstellungen_.protokoll);
    modemueberwachung->setChecked(einstellungen_.ueberwachung);
    // This already triggers a refresh, with no entry chosen yet. FormShow refreshes again once
    // cell and entry are set.
    dauer->setText(cp1252zuqstring(einstellungen_.letztezeit));
    // Searched by the stored text, not by position. If the entry is gone the index is -1 and
    // nothing is chosen.
    Telefonnummer->setCurrentIndex(listenindex(einstellungen_.letztenummer));
}

// Gathers the state of the controls into einstellungen_ and writes both files. An empty list means
// both succeeded.
QStringList Ttarifform::sichern()
{
    // Each file on its own: a WIN.INI that cannot be written keeps no phone book unsaved.
    QStringList fehler;
    einstellungen_.protokoll = protokoll->isChecked();
    einstellungen_.ueberwachung = modemueberwachung->isChecked();
    einstellungen_.letztezeit = qstringzucp1252(dauer->text());
    einstellungen_.letztenummer = listentext();
    const Tzelle zelle = gewaehltezelle();
    // Only a cell to the right of the marker column is stored; with any other the last stored cell
    // stays.
    if (zelle.spalte > 1 && zelle.spalte < spaltenzahl && zelle.zeile >= 1 && zelle.zeile < zeilenzahl)
        einstellungen_.letztezelle = zelle.spalte * 10 + zelle.zeile;
    const Tergebnis e = kontext_.pfade.windowsverzeichnis.empty()
                            ? Tergebnis::fehler(keinordner)
                            : ::einstellungenschreiben(kontext_.pfade.profildatei(), einstellungen_);
    if (!e)
        fehler << schreibfehlertext(kontext_.pfade.profildatei(), e.grund());
    if (const Tergebnis b = buchsichern(); !b)
        fehler << schreibfehlertext(kontext_.pfade.telefonbuchdatei(), b.grund());
    return fehler;
}

// Merges this instance's changes, measured against basis_, with what the file holds now, so that
// two running instances do not overwrite each other's entries.
Tergebnis Ttarifform::buchsichern()
{
    // A second instance writes only what it changed; the first keeps the file as it left it.
    if (!buchgeaendert_ && !kontext_.ersteinstanz)
        return {};
    if (kontext_.pfade.programmverzeichnis.empty())
        return Tergebnis::fehler(keinordner);
    const Tergebnis e = telefonbuch_.buchzusammenfuehrenundspeichern(kontext_.pfade.telefonbuchdatei(), basis_);
    // After a success the merged book becomes the new base. After a failure base and flag stay, so
    // the next attempt still knows what has to be merged.
    if (e) {
        basis_ = telefonbuch_.eintraege();
        buchgeaendert_ = false;
        listefuellenbehalten();
    }
    return e;
}

void Ttarifform::buchgeaendert()
{
    // Written when it changes, so a crash or a power cut loses nothing the user confirmed.
    buchgeaendert_ = true;
    // Told at once, and the flag remains set, so sichern tries again at the end of the program.
    if (const Tergebnis e = buchsichern(); !e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

void Ttarifform::listefuellenbehalten()
{
    // Entries another instance added may have joined; the choice stays on its entry.
    const int p = gewaehlteposition();
    // The list has one item more than the book, the empty one: 12 entries make 13 items. As long
    // as that holds the list is left alone, and the choice with it.
    const int vorher = Telefonnummer->count();
    if (vorher == telefonbuch_.anzahl() + 1)
        return;
    listefuellen();
    Telefonnummer->setCurrentIndex(p > 0 ? listenindex(p) : 0);
}

// ---------------------------------------------------------------- modem

void Ttarifform::modemsetupaufrufClick()
{
    // Handles waiting events, such as repaints, before the lists are read and the dialog blocks.
    QApplication::processEvents();
    Tmodemsetup* dialog = modemsetup();
    if (kontext_.quellen)
        dialog->setzquellen(kontext_.quellen->geraete(), kontext_.quellen->schnittstellen());
    // Set at each opening, because the dialog is reused and would otherwise still show values from
    // an edit that was cancelled.
    dialog->setzwerte(einstellungen_.modem);
    if (dialog->exec() == QDialog::Accepted)
        einstellungen_.modem = dialog->werte();
    // The button is checkable, so a click leaves it pressed; it is released once the dialog has
    // closed.
    modemsetupaufruf->setChecked(false);
}

void Ttarifform::dialupClick()
{
    // The button has already toggled when clicked arrives, so this is the new state: checked
    // begins the dial-out, unchecked breaks it off.
    if (dialup->isChecked()) {
        // The counter is set before the first tone, so each dial-out gives all its tones.
        freizeichenzaehler_ = freizeichenzahl + 1;
        freitimer->start();
        // The first tone sounds at once, not after the timer's first interval. If freizeichenzahl
        // were 3, the counter would start at 4 and this call plus three ticks would give four
        // tones.
        freitimerTimer();
    } else {
        freitimer->stop();
    }
}

void Ttarifform::freitimerTimer()
{
    --freizeichenzaehler_;
    kontext_.tonspielen("freizeic.wav");
    // Reached with the last tone. Unchecking the button does not raise clicked, so the timer is
    // stopped here as well.
    if (freizeichenzaehler_ == 0) {
        freitimer->stop();
        dialup->setChecked(false);
    }
}
