/*
 * Shows one month of the call log in a window of its own and passes the user's choices on to the
 * model behind the list. Showing the window lists the month files, picks one and loads it; hiding
 * it empties everything again. Loading, sorting and filtering all end in a reset of the model, and
 * its modelReset signal brings the sum up to date, so those paths do not call summezeigen
 * themselves. When the application reports a logged call, the months are listed anew and the file
 * is read again only if the choice is affected. Printing, export and comparison start from the
 * chosen month, which aktuellermonat finds through the combo box's index into monate_.
 */
#include "ui/protokolldialog.h"
#include "ui/symbol.h"
#include "anwendung/protokolle.h"
#include "platform/qtext.h"
#include "ui/fensterplatz.h"
#include "ui/meldung.h"
#include "ui/protokollmodell.h"
#include "ui/vergleichsdialog.h"
#include "ui/zusatzfenster.h"
#include "ui/zugang.h"
#include "util/cp1252.h"
#include "util/datei.h"
#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QTableView>
#include <QToolBar>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Caption of the window and of its message boxes; in dateiwaehlen a parameter of the same name
// hides it.
const char* const titel = "Protokoll";

// The widths of the header's sections; the entry takes the rest.
const int spaltenbreiten[] = {84, 60, 60, 60, 54, 58};
// The height of a line of the list.
constexpr int zeilenhoehe = 13;
// How far the list's shadow lies below and right of it.
constexpr int listenversatz = 4;

QString meldungtext(const std::string& text)
{
    return utf8zuqstring(dateinamentext(text));
}

// native() is a std::string on POSIX systems only, so this relies on paths being byte strings.
QString pfadtext(const fs::path& pfad)
{
    return meldungtext(pfad.native());
}

QString summenzeile(const Tsumme& s)
{
    return utf8zuqstring(summentext(s));
}

}  // namespace

// No month file is read here; the list stays empty until the first show event. Both references are
// kept, so the context and the application must outlive the dialog.
Tprotokolldialog::Tprotokolldialog(Tkontext& kontext, Tanwendung& anwendung, QWidget* parent)
    : QDialog(parent), kontext_(kontext), anwendung_(anwendung)
{
    setObjectName("protokolldialog");
    setWindowTitle(titel);
    setWindowIcon(symbol("protokoll"));
    // A window of its own beside the meter, which goes on taking Start, Stop and its keys.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(8);
    schrift.setBold(true);
    setFont(schrift);

    aussenrahmen = new QFrame(this);
    aussenrahmen->setObjectName("aussenrahmen");
    aussenrahmen->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    aussenrahmen->setLineWidth(2);

    innenrahmen = new QFrame(aussenrahmen);
    innenrahmen->setObjectName("innenrahmen");
    innenrahmen->setFrameStyle(QFrame::Panel | QFrame::Raised);
    innenrahmen->setLineWidth(2);

    protokolle = new QComboBox(innenrahmen);
    protokolle->setObjectName("protokolle");
    protokolle->setMinimumWidth(261);
    protokolle->setEditable(false);
    // Named by its label, so that its current month is what a screen reader reads.
    sprechbeschriftung(protokolle, "Monat");

    // The order counts: anordnen places widgets that the two calls before it create, and verbinden
    // needs the model, the header and the list's selection model.
    listeanlegen();
    knoepfeanlegen();
    anordnen();
    verbinden();
}

// The list of the month with its shadow, its header and its copy.
void Tprotokolldialog::listeanlegen()
{
    // Made before the list so that it lies behind it; it follows the list (eventFilter).
    listenschatten = new QFrame(innenrahmen);
    listenschatten->setObjectName("listenschatten");
    QPalette schatten = listenschatten->palette();
    schatten.setColor(QPalette::Window, Qt::black);
    listenschatten->setPalette(schatten);
    // Without this the frame would not paint its black palette colour and the shadow would not
    // show.
    listenschatten->setAutoFillBackground(true);

    modell_ = new Tprotokollmodell(this);
    protokollliste = new QTableView(innenrahmen);
    protokollliste->setObjectName("protokollliste");
    protokollliste->setFrameShape(QFrame::NoFrame);
    protokollliste->setModel(modell_);
    protokollliste->setShowGrid(false);
    protokollliste->setWordWrap(false);
    protokollliste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    protokollliste->setSelectionBehavior(QAbstractItemView::SelectRows);
    protokollliste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    protokollliste->setAccessibleName("Protokolleinträge");
    protokollliste->setTabKeyNavigation(false);  // Tab leaves the list, the arrows move in it
    protokollliste->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    protokollliste->setMinimumSize(300, 100);
    protokollliste->verticalHeader()->hide();
    protokollliste->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum can be larger than 13 pixels, so it is lowered together with the
    // default height.
    protokollliste->verticalHeader()->setMinimumSectionSize(zeilenhoehe);
    protokollliste->verticalHeader()->setDefaultSectionSize(zeilenhoehe);
    // Both are watched because they resize separately: a scroll bar that appears narrows the
    // viewport while the list keeps its size.
    protokollliste->installEventFilter(this);
    protokollliste->viewport()->installEventFilter(this);

    // The selected rows as tab-separated text, as spreadsheets take them.
    auto* kopieren = new QAction("&Kopieren", protokollliste);
    kopieren->setObjectName("kopieren");
    kopieren->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies rows only while the list itself has the focus; in the filter field it still
    // copies the field's text.
    kopieren->setShortcutContext(Qt::WidgetShortcut);
    connect(kopieren, &QAction::triggered, this, &Tprotokolldialog::kopierenClick);
    protokollliste->addAction(kopieren);
    protokollliste->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The header stays above the lines while they scroll.
    kopf = protokollliste->horizontalHeader();
    kopf->setObjectName("kopf");
    kopf->setSectionsClickable(true);
    kopf->setSortIndicatorShown(true);
    // Section -1 marks no column. The signal is connected later, in verbinden, so this call sets
    // the arrow alone and sorts nothing.
    kopf->setSortIndicator(-1, Qt::AscendingOrder);
    kopf->setHighlightSections(false);
    kopf->setStretchLastSection(true);
    kopf->setMinimumSectionSize(24);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Needs the model to be set already: a header ignores resizeSection for a section it does not
    // have.
    for (int k = 0; k < int(std::size(spaltenbreiten)); ++k)
        kopf->resizeSection(k, spaltenbreiten[k]);


    // A child of the viewport, so it lies over the empty lines but not over the header.
    // monatefuellen shows it when there is no month.
    leerhinweis = new QLabel(protokollliste->viewport());
    leerhinweis->setObjectName("leerhinweis");
    leerhinweis->setWordWrap(true);
    leerhinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    leerhinweis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leerhinweis->hide();
}

// The buttons, the sum and the filter.
void Tprotokolldialog::knoepfeanlegen()
{
    druckmonat = new QPushButton(symbol("drucken"), "&Monat drucken", innenrahmen);
    druckmonat->setObjectName("druckmonat");
    druckmonat->setMinimumSize(129, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return in the filter
    // field would then press one of them. The other buttons switch it off for the same reason.
    druckmonat->setAutoDefault(false);
    druckmonat->setToolTip("Den gezeigten Monat drucken (Alt+M)");

    OKBtn = new QPushButton(symbol("beenden"), "&Schließen", innenrahmen);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setMinimumSize(101, 25);
    OKBtn->setAutoDefault(false);
    OKBtn->setToolTip("Das Protokoll schließen (Alt+S)");

    summe = new QLabel(innenrahmen);
    summe->setObjectName("summe");
    summe->setMinimumHeight(17);

    filterbeschriftung = new QLabel("&Filter:", innenrahmen);
    filterbeschriftung->setObjectName("filterbeschriftung");
    filter = new QLineEdit(innenrahmen);
    filter->setObjectName("filter");
    filter->setMinimumWidth(150);
    // Creates the clear button, so it has to come before the loop that looks for it among the
    // field's children.
    filter->setClearButtonEnabled(true);
    filter->installEventFilter(this);
    // The clear button is a picture alone; the keyboard clears the field itself.
    for (QAbstractButton* leeren : filter->findChildren<QAbstractButton*>()) {
        leeren->setAccessibleName("Filter leeren");
        leeren->setToolTip("Filter leeren");
    }
    filter->setPlaceholderText("Eintrag, Nummer, MODEM");
    // Through the buddy, Alt+F on the label puts the cursor into the filter field.
    filterbeschriftung->setBuddy(filter);

    // The letters marked with & have to stay distinct within the window: M, S, F, A, X and W are
    // taken. A letter shared by two buttons presses neither and only moves the focus between them.
    auswertungknopf = new QPushButton("&Auswertung …", innenrahmen);
    auswertungknopf->setObjectName("auswertung");
    auswertungknopf->setAutoDefault(false);
    exportknopf = new QPushButton("E&xport …", innenrahmen);
    exportknopf->setObjectName("export");
    exportknopf->setAutoDefault(false);
    vergleichknopf = new QPushButton("&Was hätte es gekostet?", innenrahmen);
    vergleichknopf->setObjectName("vergleich");
    vergleichknopf->setAutoDefault(false);
}

void Tprotokolldialog::anordnen()
{
    // The list takes what the window grows by; the rows of controls keep their height.
    auto* ganz = new QVBoxLayout(this);
    ganz->setContentsMargins(0, 0, 0, 0);
    ganz->addWidget(aussenrahmen);
    auto* aussen = new QVBoxLayout(aussenrahmen);
    aussen->setContentsMargins(4, 4, 4, 4);
    aussen->addWidget(innenrahmen);
    auto* innen = new QVBoxLayout(innenrahmen);
    // The shadow is in no layout, so room is kept for it: the right margin is 8 + 4 = 12, and a
    // gap of 4 follows below the list.
    innen->setContentsMargins(8, 4, 8 + listenversatz, 6);
    innen->setSpacing(3);
    auto* oben = new QHBoxLayout;
    oben->addWidget(protokolle);
    oben->addStretch(1);
    oben->addWidget(druckmonat);
    oben->addWidget(OKBtn);
    innen->addLayout(oben);
    innen->addWidget(protokollliste, 1);
    innen->addSpacing(listenversatz);
    innen->addWidget(summe);
    auto* unten = new QHBoxLayout;
    unten->addWidget(filterbeschriftung);
    unten->addWidget(filter, 1);
    unten->addWidget(auswertungknopf);
    unten->addWidget(exportknopf);
    unten->addWidget(vergleichknopf);
    innen->addLayout(unten);
    // Wide enough that the entries show whole in most months.
    resize(760, 420);

    // Each call puts its second widget directly after its first, so the pairs have to form a
    // chain. Print and close come last although they stand in the top row.
    setTabOrder(protokolle, protokollliste);
    setTabOrder(protokollliste, filter);
    setTabOrder(filter, auswertungknopf);
    setTabOrder(auswertungknopf, exportknopf);
    setTabOrder(exportknopf, vergleichknopf);
    setTabOrder(vergleichknopf, druckmonat);
    setTabOrder(druckmonat, OKBtn);
}

void Tprotokolldialog::verbinden()
{
    // activated comes only from a choice by the user, unlike currentIndexChanged. monatefuellen
    // can therefore clear and refill the box without loading a file, and code that sets the index
    // must call protokolleChange itself.
    connect(protokolle, &QComboBox::activated, this, &Tprotokolldialog::protokolleChange);
    connect(druckmonat, &QPushButton::clicked, this, &Tprotokolldialog::druckmonatClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(kopf, &QHeaderView::sortIndicatorChanged, this, &Tprotokolldialog::sortieren);
    connect(filter, &QLineEdit::textChanged, this, &Tprotokolldialog::filterChange);
    // The selection model belongs to the model set in listeanlegen. Another setModel would bring a
    // new one, and this connection would have to be made again.
    connect(protokollliste->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tprotokolldialog::auswahlChange);
    connect(auswertungknopf, &QPushButton::clicked, this, &Tprotokolldialog::auswertungClick);
    connect(exportknopf, &QPushButton::clicked, this, &Tprotokolldialog::exportClick);
    connect(vergleichknopf, &QPushButton::clicked, this, &Tprotokolldialog::vergleichClick);
    // A reset drops the selection without a selectionChanged signal, so the sum needs this
    // connection too. The view was joined to the model earlier, so the selection is already empty
    // when summezeigen runs.
    connect(modell_, &QAbstractItemModel::modelReset, this, &Tprotokolldialog::summezeigen);
    // The lambda captures this, so the returned observation is held as a member and ends with the
    // dialog.
    beobachtung_ = anwendung_.beobachten({Taenderung::protokoll}, [this](Taenderung) { protokollgeschrieben(); });
}

// Watches the list, its viewport and the filter field. Moves and resizes are merely followed and
// go on to their widget; the one event held back is an Alt key press in the filter.
bool Tprotokolldialog::eventFilter(QObject* objekt, QEvent* ereignis)
{
    const auto art = ereignis->type();
    if (objekt == protokollliste && (art == QEvent::Move || art == QEvent::Resize)) {
        // The shadow lies below and right of the list wherever the layout puts it.
        listenschatten->setGeometry(protokollliste->geometry().translated(listenversatz, listenversatz));
    } else if (objekt == protokollliste->viewport() && art == QEvent::Resize) {
        // Leaves 12 pixels at either side: a viewport 500 wide gives a label of 476. Below 24 the
        // width stays at 0 instead of turning negative.
        leerhinweis->setGeometry(12, 12, std::max(0, protokollliste->viewport()->width() - 24), 120);
    } else if (objekt == filter && art == QEvent::KeyPress) {
        // An Alt key that no button takes types nothing into the filter.
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // Shortcuts are matched before a key press arrives, so a button's Alt key never gets here.
        // Ctrl with Alt passes because AltGr can be reported that way, and characters such as @
        // must stay typable. Alt+K carries the text "k" and is swallowed; Alt+Left has no text and
        // goes on.
        if ((taste->modifiers() & Qt::AltModifier) && !(taste->modifiers() & Qt::ControlModifier) &&
            !taste->text().isEmpty() && taste->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void Tprotokolldialog::kopierenClick()
{
    // The rows in the order shown, each a line of tab-separated columns.
    QModelIndexList gewaehlt = protokollliste->selectionModel()->selectedRows();
    // selectedRows gives the rows in the order of selection, so a row clicked last could otherwise
    // come out before those above it.
    std::sort(gewaehlt.begin(), gewaehlt.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& index : gewaehlt)
        text += modell_->zeile(index.row()) + '\n';
    // With nothing selected the clipboard keeps what it held.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// Refers into the model's table and is no copy: a later laden or leeren replaces the records
// behind it.
const Tmonatsdaten& Tprotokolldialog::monatsdaten() const
{
    return modell_->tabelle().daten();
}

void Tprotokolldialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // A window restored from its minimized state gets a spontaneous show event; reading everything
    // again there would lose the chosen month and the selection.
    if (!ereignis->spontaneous()) {
        fenstereinpassen(this);
        FormShow();
    }
}

void Tprotokolldialog::hideEvent(QHideEvent* ereignis)
{
    QDialog::hideEvent(ereignis);
    // Minimizing is spontaneous as well and must keep the data, since the matching show event does
    // not load it again.
    if (!ereignis->spontaneous())
        FormHide();
}

void Tprotokolldialog::FormShow()
{
    // An empty path means that no month is to be kept, so the choice falls on the current month.
    monatefuellen({});
    protokolleChange();
}

void Tprotokolldialog::protokollgeschrieben()
{
    // A hidden viewer reads the months when it is shown.
    if (!isVisible())
        return;
    const Tmonat* vorher = aktuellermonat();
    // The path is copied out because monatefuellen replaces monate_, and vorher would then point
    // to an element that is gone.
    const fs::path gezeigt = vorher ? vorher->datei : fs::path();
    monatefuellen(gezeigt);
    // The month shown took the call, or the list had none before: it is read anew, in its
    // order and with its filter.
    const Tmonat* monat = aktuellermonat();
    // While an older month is shown and a call goes into the latest one, nothing is loaded: the
    // rows and the selection stay and only the combo box is refilled. The comparison is by
    // address, so letztermonat has to return an entry of monate_ itself.
    if (!monat || monat->datei != gezeigt || monat == letztermonat(anwendung_, monate_))
        protokolleChange();
}

// Lists the months and picks one but loads nothing; the callers decide whether protokolleChange
// follows.
void Tprotokolldialog::monatefuellen(const fs::path& behalten)
{
    const Tzeitpunkt jetzt = anwendung_.uhr().jetzt();
    monate_ = protokollmonate(anwendung_);
    protokolle->clear();
    for (const Tmonat& monat : monate_)
        protokolle->addItem(utf8zuqstring(monat.anzeige));
    // The month kept, else the current month, else the newest; of two files of the current
    // month the later one.
    int auswahl = 0;
    // There is no break, so the last match wins. With {December, December, November} and a clock
    // in December the choice is 1; in the following January nothing matches and it stays 0, the
    // first entry.
    for (size_t i = 0; i < monate_.size(); ++i)
        if (monate_[i].monat == jetzt.monat && monate_[i].jahr == jetzt.jahr)
            auswahl = static_cast<int>(i);
    // Runs second so that the month to keep overrides the current one.
    for (size_t i = 0; i < monate_.size(); ++i)
        if (!behalten.empty() && monate_[i].datei == behalten)
            auswahl = static_cast<int>(i);
    // Index -1 leaves the box without a choice, and aktuellermonat then returns nullptr.
    protokolle->setCurrentIndex(monate_.empty() ? -1 : auswahl);
    const bool leer = monate_.empty();
    druckmonat->setEnabled(!leer);
    auswertungknopf->setEnabled(!leer);
    exportknopf->setEnabled(!leer);
    vergleichknopf->setEnabled(!leer);
    filter->setEnabled(!leer);
    leerhinweis->setText(
        QString("Es wurde noch kein Gespräch protokolliert.\n\nDie Protokolldateien "
                "(eine je Monat, etwa Dezember.26) liegen im Ordner %1.\nEin Gespräch wird "
                "protokolliert, wenn im Hauptfenster „Protokoll“ angekreuzt ist.")
            .arg(pfadtext(anwendung_.dateien().datenordner)));
    leerhinweis->setVisible(leer);
    // The message lies on the list's drawing; a screen reader finds it as the list's description.
    protokollliste->setAccessibleDescription(leer ? leerhinweis->text() : QString());
}

// Relies on the combo box holding the entries of monate_ in the same order. The pointer lasts only
// until monate_ is refilled or cleared.
const Tmonat* Tprotokolldialog::aktuellermonat() const
{
    const int i = protokolle->currentIndex();
    return i >= 0 && static_cast<size_t>(i) < monate_.size() ? &monate_[static_cast<size_t>(i)]
                                                             : nullptr;
}

void Tprotokolldialog::protokolleChange()
{
    // The list lets go of the lines before they go.
    modell_->leeren();
    // Without a month the model stays empty, as leeren left it.
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    const Twert<std::string> lesung = monatsdateilesen(monat->datei);
    // A failed read loads an empty text, so no lines of another month remain. The message comes
    // after it because its box runs an event loop, in which the list is painted again.
    modell_->laden(lesung ? *lesung : std::string());
    // The providers' column only for a month with calls through one; the entry then
    // leaves it the rest of the width.
    if (modell_->tabelle().mitanbieter())
        kopf->resizeSection(spalteeintrag, 180);
    // The limit is in bytes; shifting by 20 turns it into megabytes of 1024 x 1024, so 8388608
    // would read as 8. This case is tested first because the general branch would catch it too.
    if (zugross(lesung.ergebnis()))
        fehlermelden(QString("Die Datei %1 ist größer als %2 MB und wird nicht angezeigt.")
                         .arg(pfadtext(monat->datei))
                         .arg(monatsdateigrenze >> 20));
    else if (!lesung)
        fehlermelden(QString("Die Datei %1 kann nicht gelesen werden.").arg(pfadtext(monat->datei)));
}

// The header has already turned its arrow when this runs, so only the model is left to sort.
void Tprotokolldialog::sortieren(int spalte, Qt::SortOrder richtung)
{
    modell_->sort(spalte, richtung);
}

// Runs at each change of the text, so the rows and the sum follow the typing, and clearing the
// field comes through here as well.
void Tprotokolldialog::filterChange()
{
    modell_->filtern(filter->text());
}

void Tprotokolldialog::auswahlChange()
{
    summezeigen();
}

// The first case that fits decides: no month clears the label, a selection is summed alone even
// under a filter, and otherwise the rows shown are summed.
void Tprotokolldialog::summezeigen()
{
    if (!aktuellermonat()) {
        summe->clear();
        return;
    }
    const Tprotokolltabelle& tabelle = modell_->tabelle();
    const QModelIndexList gewaehlt = protokollliste->selectionModel()->selectedRows();
    if (!gewaehlt.isEmpty()) {
        std::vector<int> reihen;
        reihen.reserve(static_cast<size_t>(gewaehlt.size()));
        for (const QModelIndex& index : gewaehlt)
            reihen.push_back(index.row());
        summe->setText("Ausgewählt: " + summenzeile(tabelle.summe(reihen)));
        return;
    }
    const bool ganz = !tabelle.gefiltert();
    QString text = (ganz ? QString("Monat: ") : QString("Gefiltert: ")) + summenzeile(tabelle.gezeigtsumme());
    // The unreadable lines are counted for the whole file, so they are not mentioned beside a
    // filtered sum.
    if (ganz && tabelle.daten().nichtlesbar > 0)
        text += " – " + QString::fromStdString(nichtlesbartext(tabelle.daten().nichtlesbar));
    summe->setText(text);
}

// Releases the month while the window is hidden. The choice of month goes with it, whereas the
// text in the filter field stays.
void Tprotokolldialog::FormHide()
{
    modell_->leeren();
    protokolle->clear();
    monate_.clear();
}

// Here filter is the file dialog's filter and hides the line edit of that name. speicherorte_ is
// never null, as setzspeicherorte puts the dialog's own in place of a null pointer.
QString Tprotokolldialog::dateiwaehlen(const QString& titel, const QString& name,
                                      const QString& filter)
{
    return speicherorte_->fragen(this, titel, name, filter, dateiwahl_);
}

void Tprotokolldialog::druckmonatClick()
{
    if (!aktuellermonat())
        return;
    // Off for the length of the call, so that no second click can start another printout from
    // within it.
    druckmonat->setEnabled(false);
    const std::string monat = qstringzuutf8(protokolle->currentText());
    // The month in the file's order, whatever order the list is sorted in.
    const Tdrucktabelle tabelle = modell_->tabelle().drucktabelle();

    // The printout and its preview come with the windows module.
    const auto [gedruckt, abgebrochen, fehler, hinweis] = zusatzfenster().monatdrucken(
        kontext_.drucker,
        {monat, tabelle, "Druckvorschau \u2013 " + protokolle->currentText(), anwendung_.dateien().datenordner}, this,
        [this](const QString& t, const QString& name, const QString& f) { return dateiwaehlen(t, name, f); });
    // A cancelled printout stays silent; a failure is always reported, with a general text when no
    // reason came back.
    if (!gedruckt && !abgebrochen)
        fehlermelden(fehler.empty() ? QString("Der Druckauftrag ist fehlgeschlagen.")
                                    : meldungtext(fehler));
    else if (gedruckt && !hinweis.empty())
        QMessageBox::information(this, titel, meldungtext(hinweis));
    // Depends on the month again instead of simply switching on, because the list may have been
    // emptied in the meantime.
    druckmonat->setEnabled(aktuellermonat() != nullptr);
}

Tergebnis Tprotokolldialog::exportieren(Exportart art, const fs::path& ziel)
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return Tergebnis::fehler("Kein Monat gew\u00e4hlt");
    const bool jahr = art == Exportart::jahrcsv || art == Exportart::jahrhtml;
    const Texportformat format =
        art == Exportart::monatcsv || art == Exportart::jahrcsv ? Texportformat::csv : Texportformat::html;
    const std::string ueberschrift =
        jahr ? "Protokoll " + std::to_string(monat->jahr)
             : "Protokoll " + monat->anzeige;
    // Written into the file as it is made: a year of large months is never held at once.
    QString nichtlesbar;
    // Set only when a month file of the year cannot be read; it carries the path out of the lambda
    // and tells that case from a failure to write the target.
    const Tergebnis geschrieben = dateiersetzen(ziel, [&](int fd) {
        Tergebnis ergebnis;
        // The first write error sticks: once ergebnis is a failure, later parts are dropped and
        // the error is returned at the end. This relies on a fresh Tergebnis counting as success.
        const Tausgabe schreiben = [&ergebnis, fd](std::string_view teil) {
            if (ergebnis)
                ergebnis = allesschreiben(fd, teil);
        };
        if (jahr) {
            // The year's files oldest first, read one after the other.
            std::vector<fs::path> dateien;
            // monate_ has the newest month first, hence the reverse walk: {December 2026, January
            // 2026, December 2025} gives January and then December for 2026.
            for (auto m = monate_.rbegin(); m != monate_.rend(); ++m)
                if (m->jahr == monat->jahr)
                    dateien.push_back(m->datei);
            const Texportlauf lauf = monateexportieren(dateien, format, ueberschrift, schreiben);
            if (!lauf.ergebnis) {
                nichtlesbar = pfadtext(lauf.datei);
                return Tergebnis::fehler("nicht lesbar");
            }
        } else {
            // The month comes from the records already loaded, not from the rows shown, and its
            // file is not read again.
            Texport e(format, ueberschrift, schreiben);
            for (const Tanruf& a : monatsdaten().anrufe)
                e.hinzu(a);
        }
        return ergebnis;
    }, Trechte::privat);
    // Comes before the general check: geschrieben is a failure here too, and the user would
    // otherwise be told that the target could not be written.
    if (!nichtlesbar.isEmpty()) {
        const QString text = QString::fromUtf8("Nicht lesbar, daher nicht exportiert: %1").arg(nichtlesbar);
        fehlermelden(text);
        return Tergebnis::fehler(text.toStdString());
    }
    if (!geschrieben)
        fehlermelden(QString::fromStdString(schreibfehlertext(ziel, geschrieben.grund())));
    return geschrieben;
}

void Tprotokolldialog::exportClick()
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    QMenu menue(this);
    const QString m = utf8zuqstring(monat->anzeige);
    const QString j = QString::number(monat->jahr);
    struct Wahl {
        QString text;
        Exportart art;
    };
    // The order must match the enum Exportart, because the menu hands back the enum's value and it
    // is used as an index here: jahrcsv is 2 and picks the third row.
    const Wahl wahlen[] = {
        {"&Monat " + m + " als CSV …", Exportart::monatcsv},
        {"Monat " + m + " als &HTML …", Exportart::monathtml},
        {"&Jahr " + j + " als CSV …", Exportart::jahrcsv},
        {"J&ahr " + j + " als HTML …", Exportart::jahrhtml},
    };
    for (const Wahl& w : wahlen)
        menue.addAction(w.text)->setData(static_cast<int>(w.art));
    // exec returns null when the menu is dismissed. The month is not used after it; exportwaehlen
    // looks it up afresh.
    QAction* gewaehlt = menue.exec(exportknopf->mapToGlobal(QPoint(0, exportknopf->height())));
    if (gewaehlt)
        exportwaehlen(wahlen[gewaehlt->data().toInt()].art);
}

void Tprotokolldialog::exportwaehlen(Exportart art)
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    const bool jahr = art == Exportart::jahrcsv || art == Exportart::jahrhtml;
    const bool csv = art == Exportart::monatcsv || art == Exportart::jahrcsv;
    // For example, jahrhtml with a month of 2026 proposes "Protokoll 2026.html".
    const QString name = "Protokoll " + (jahr ? QString::number(monat->jahr) : utf8zuqstring(monat->anzeige)) +
                         (csv ? ".csv" : ".html");
    const QString datei = dateiwaehlen("Exportieren", name, csv ? "CSV-Dateien (*.csv)" : "HTML-Dateien (*.html)");
    // An empty answer means cancelled, so nothing is written or said. exportieren reports its own
    // failures, which leaves only success to announce here.
    if (!datei.isEmpty() && exportieren(art, fs::path(datei.toStdString())))
        gespeichertmelden(this, titel, QString("Das Protokoll steht in der Datei %1.").arg(datei));
}

void Tprotokolldialog::auswertungClick()
{
    const Tmonat* monat = aktuellermonat();
    // Year 0 is passed when no month is chosen.
    zusatzfenster().auswertungzeigen(anwendung_, monat ? monat->jahr : 0, this,
                                     [this](const QString& t, const QString& name, const QString& f) {
                                         return dateiwaehlen(t, name, f);
                                     });
}

void Tprotokolldialog::vergleichClick()
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    Tvergleichsdialog vergleich(anwendung_, utf8zuqstring(monat->anzeige), monatsdaten(), monat->datei, this);
    vergleich.exec();
}

void Tprotokolldialog::fehlermelden(const QString& text)
{
    QMessageBox::critical(this, titel, text);
}
