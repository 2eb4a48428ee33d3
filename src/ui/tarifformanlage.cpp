// The main window's controls, their keys and their names.
#include "ui/tarifform.h"

#include <QShortcut>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>

#include "ui/gitterdelegat.h"
#include "ui/pruefer.h"
#include "ui/tarifformteile.h"

using namespace tarifformteil;

namespace {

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

// A panel frame and a tool button of the window, placed where the layout puts them.
QFrame* rahmen(QWidget* fenster, const char* name, QRect ort, QFrame::Shadow schatten)
{
    auto* f = new QFrame(fenster);
    f->setObjectName(name);
    f->setFrameStyle(QFrame::Panel | schatten);
    f->setLineWidth(1);
    f->setGeometry(ort);
    return f;
}

QToolButton* knopf(QWidget* fenster, const char* name, QRect ort, const QString& text, const char* bild)
{
    auto* b = new QToolButton(fenster);
    b->setObjectName(name);
    b->setGeometry(ort);
    b->setText(text);
    if (bild)
        b->setIcon(symbol(bild));
    return b;
}

}  // namespace

// The duration, the gauge of the unit and the cost.
void Ttarifform::dauerteilanlegen()
{
    frame3d = rahmen(this, "frame3d", {4, 4, 481, 297}, QFrame::Sunken);
    dauerrahmen = rahmen(this, "dauerrahmen", {8, 8, 121, 121}, QFrame::Raised);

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

    zeigerrahmen = rahmen(this, "zeigerrahmen", {12, 72, 113, 25}, QFrame::Sunken);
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
}

// Start, Stop, the log and Beenden.
void Ttarifform::knoepfeanlegen()
{
    Start = knopf(this, "Start", {132, 8, 101, 73}, "St&art", "start");
    Ende = knopf(this, "Ende", {236, 8, 101, 73}, "St&op", "stop");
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

    protokollview = knopf(this, "protokollview", {340, 8, 29, 41}, QString(), "protokoll");
    protokollview->setAutoRaise(true);
    protokollview->setIconSize(QSize(22, 22));
    protokollview->setToolTip(hinweis("Hinter diesem Schalter finden Sie das Protokoll@der bisher angefallenen Gebühren."));
    connect(protokollview, &QToolButton::clicked, this, &Ttarifform::protokollviewClick);

    Beenden = knopf(this, "Beenden", {372, 8, 109, 41}, "B&eenden", "beenden");
    Beenden->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Beenden->setIconSize(QSize(22, 22));
    connect(Beenden, &QToolButton::clicked, this, &Ttarifform::BeendenClick);
}

// The lamp of the line and its watch, the modem's settings.
void Ttarifform::modemteilanlegen()
{
    modemrahmen = rahmen(this, "modemrahmen", {340, 52, 107, 41}, QFrame::Raised);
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

    modemsetupaufruf = knopf(this, "modemsetupaufruf", {448, 51, 33, 42}, QString(), "modem");
    modemsetupaufruf->setCheckable(true);
    modemsetupaufruf->setAutoRaise(true);
    modemsetupaufruf->setToolTip(hinweis("Modem einstellen"));
    modemsetupaufruf->hide();
    connect(modemsetupaufruf, &QToolButton::clicked, this, &Ttarifform::modemsetupaufrufClick);
}

// The phone book list with its buttons, the provider's choice.
void Ttarifform::buchteilanlegen()
{
    Telefonnummer = new QComboBox(this);
    Telefonnummer->setObjectName("Telefonnummer");
    Telefonnummer->setGeometry(132, 100, 238, 24);  // leaves dialup its place beside it
    Telefonnummer->setEditable(false);
    Telefonnummer->setToolTip(hinweis("Telefonbucheintrag auswählen"));
    connect(Telefonnummer, &QComboBox::activated, this, &Ttarifform::TelefonnummerClick);

    dialup = knopf(this, "dialup", {372, 100, 23, 24}, QString(), "waehlen");
    dialup->setCheckable(true);
    dialup->setAutoRaise(true);
    dialup->setEnabled(false);
    dialup->setToolTip(hinweis(dialuphinweis));
    connect(dialup, &QToolButton::clicked, this, &Ttarifform::dialupClick);

    auswahlweg = knopf(this, "auswahlweg", {394, 100, 23, 24}, QString(), "auswahlweg");
    auswahlweg->setToolTip(hinweis("Mit diesem Schalter können Sie@die Telefonbuchauswahl entfernen und das@Kostenraster aktivieren."));
    editnummer = knopf(this, "editnummer", {416, 100, 23, 24}, QString(), "bearbeiten");
    editnummer->setToolTip(hinweis("Telefonbucheintrag bearbeiten"));
    addnummer = knopf(this, "addnummer", {438, 100, 23, 24}, QString(), "neu");
    addnummer->setToolTip(hinweis("Telefonbucheintrag hinzufügen"));
    loeschnummer = knopf(this, "loeschnummer", {460, 100, 23, 24}, QString(), "loeschen");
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
    preislisten = knopf(this, "preislisten", {372, 128, 109, 24}, QString::fromUtf8("Prei&slisten..."), nullptr);
    preislisten->setToolTip(hinweis("Anbieter und ihre Preislisten:@einlesen, ansehen, löschen"));
    connect(preislisten, &QToolButton::clicked, this, &Ttarifform::anbieterfensterClick);

    connect(auswahlweg, &QToolButton::clicked, this, &Ttarifform::auswahlwegClick);
    connect(editnummer, &QToolButton::clicked, this, &Ttarifform::editnummerClick);
    connect(addnummer, &QToolButton::clicked, this, &Ttarifform::addnummerClick);
    connect(loeschnummer, &QToolButton::clicked, this, &Ttarifform::loeschnummerClick);
}

// The grid of the cost in every band and zone, with its shadow and the status line.
void Ttarifform::gitteranlegen()
{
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
}

void Ttarifform::steuerelementeanlegen()
{
    dauerteilanlegen();
    knoepfeanlegen();
    modemteilanlegen();
    buchteilanlegen();
    gitteranlegen();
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
