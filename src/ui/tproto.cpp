/*
 * Shows the call log of one month in a sortable, filterable list and prints, exports, evaluates or
 * compares it. Data runs one way: FormShow lists the month files, protokolleChange reads the
 * chosen one into zeilen_ and daten_, sortieren orders indices in reihenfolge_, filterChange picks
 * from them into gezeigt_, and zeilenzeigen hands those to the list and renews the total. A change
 * at one stage must run the stages after it, since the list and the total look lines up through
 * these indices. FormHide drops the data again, so the files are read afresh at the next opening.
 */
#include "ui/tproto.h"
#include "calllog/auswertung.h"
#include "calllog/druck.h"
#include "calllog/export.h"
#include "calllog/protokoll.h"
#include "calllog/protokollansicht.h"
#include "platform/qtext.h"
#include "ui/fensterplatz.h"
#include "ui/tablist.h"
#include "ui/tvergleich.h"
#include "ui/zusatzfenster.h"
#include "util/cp1252.h"
#include "util/datei.h"
#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const titel = "Protokoll";

// A line longer than this shows cut; its record is read from the whole line.
constexpr size_t zeigelaenge = 512;

// The header's sections; the first six stand where the tab stops put the file's columns.
const char* const spaltentitel[] = {"Datum(Ende)", "Beginn", "Ende", "Dauer",
                                    "Kosten", "Gesamt", "Eintrag"};
// Pixels for the first six sections, which put the column edges at 84, 144, 204, 264, 318 and 376.
// The last section has no entry because it stretches over the rest, 205 of the header's 581.
const int spaltenbreiten[] = {84, 60, 60, 60, 54, 58};

QString meldungtext(const std::string& text)
{
    return bytezuqstring(text);
}

QString pfadtext(const fs::path& pfad)
{
    return meldungtext(pfad.native());
}

// The name goes into a resource path: "drucken" becomes ":/kostometer/icons/drucken.svg".
QIcon symbol(const char* name)
{
    return QIcon(QStringLiteral(":/kostometer/icons/%1.svg").arg(QLatin1String(name)));
}

// Only a count of exactly 1 takes the singular; 0 takes the plural like 2 does. Calls without
// known costs are named separately, so that the DM amount is not taken for the full price.
QString summentext(const Tsumme& s)
{
    QString text = QString("%1 %2, Dauer %3, Kosten %4 DM")
                       .arg(s.anrufe)
                       .arg(s.anrufe == 1 ? "Gespräch" : "Gespräche")
                       .arg(QString::fromStdString(sekundentext(s.sekunden)))
                       .arg(QString::fromStdString(kommabetrag(s.kosten)));
    if (s.unbekannt > 0)
        text += QString(" (%1 ohne bekannte Kosten)").arg(s.unbekannt);
    return text;
}

// Day and second of the day joined into one number, so calls compare across midnight and month
// ends. The widening to 64 bits must come before the multiplication: with 86400 seconds a day, a
// 32-bit int overflows from day 24856 on.
int64_t endmoment(const Tanruf& a)
{
    return int64_t{datumzutagnummer(a.tag, a.monat, a.jahr)} * sekundenprotag + a.ende;
}

// The day comes from anrufstarttag, because tag, monat and jahr belong to the end of the call,
// which can fall on a later day than its beginning.
int64_t startmoment(const Tanruf& a)
{
    return int64_t{anrufstarttag(a)} * sekundenprotag + a.beginn;
}

}  // namespace

Tprotokolldialog::Tprotokolldialog(Tkontext& kontext, QWidget* parent)
    : QDialog(parent), kontext_(kontext)
{
    setObjectName("protokolldialog");
    setWindowTitle(titel);
    setWindowIcon(symbol("protokoll"));
    setModal(true);
    // The children are placed by hand in pixels, so the window keeps one size. Another size means
    // moving the frames and controls below with it.
    setFixedSize(608, 326);
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSize(8);
    schrift.setBold(true);
    setFont(schrift);

    aussenrahmen = new QFrame(this);
    aussenrahmen->setObjectName("aussenrahmen");
    aussenrahmen->setGeometry(0, 0, 608, 326);
    aussenrahmen->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    aussenrahmen->setLineWidth(2);

    innenrahmen = new QFrame(aussenrahmen);
    innenrahmen->setObjectName("innenrahmen");
    innenrahmen->setGeometry(4, 4, 600, 318);
    innenrahmen->setFrameStyle(QFrame::Panel | QFrame::Raised);
    innenrahmen->setLineWidth(2);

    protokolle = new QComboBox(innenrahmen);
    protokolle->setObjectName("protokolle");
    protokolle->setGeometry(8, 8, 261, 21);
    protokolle->setEditable(false);
    protokolle->setAccessibleName("Monat");

    // Made before the list so that it lies behind it.
    listenschatten = new QFrame(innenrahmen);
    listenschatten->setObjectName("listenschatten");
    listenschatten->setGeometry(12, 36, 581, 225);
    QPalette schatten = listenschatten->palette();
    schatten.setColor(QPalette::Window, Qt::black);
    listenschatten->setPalette(schatten);
    listenschatten->setAutoFillBackground(true);

    protokollliste = new TTabListBox(innenrahmen);
    protokollliste->setObjectName("protokollliste");
    protokollliste->setGeometry(8, 32, 581, 225);
    protokollliste->setFrameShape(QFrame::NoFrame);
    protokollliste->setzzeilenhoehe(13);
    protokollliste->SetTabPercentages("15, 26, 37, 48, 57, 65");
    protokollliste->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The header stays above the lines while they scroll; its sections place the columns.
    kopf = new QHeaderView(Qt::Horizontal, protokollliste);
    kopf->setObjectName("kopf");
    // The model has no rows; it exists only to give the header its titles.
    auto* spalten = new QStandardItemModel(0, spaltenzahl, kopf);
    for (int k = 0; k < spaltenzahl; ++k)
        spalten->setHeaderData(k, Qt::Horizontal, QString::fromUtf8(spaltentitel[k]));
    kopf->setModel(spalten);
    kopf->setSectionsClickable(true);
    kopf->setSortIndicatorShown(true);
    // Section -1 marks no column. It is set before sortIndicatorChanged is connected, so building
    // the dialog starts no sort.
    kopf->setSortIndicator(-1, Qt::AscendingOrder);
    kopf->setHighlightSections(false);
    kopf->setStretchLastSection(true);
    kopf->setMinimumSectionSize(24);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 0; k < spaltenzahl - 1; ++k)
        kopf->resizeSection(k, spaltenbreiten[k]);
    // The header lies on top of the list as its child, so the list has to leave this height free
    // or the first line would be hidden behind it.
    const int kopfhoehe = kopf->sizeHint().height();
    protokollliste->setzkopfraum(kopfhoehe);
    kopf->setGeometry(0, 0, 581, kopfhoehe);

    leerhinweis = new QLabel(protokollliste->viewport());
    leerhinweis->setObjectName("leerhinweis");
    leerhinweis->setGeometry(12, 12, 557, 120);
    leerhinweis->setWordWrap(true);
    leerhinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    leerhinweis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leerhinweis->hide();

    druckmonat = new QPushButton(symbol("drucken"), "&Monat drucken", innenrahmen);
    druckmonat->setObjectName("druckmonat");
    druckmonat->setGeometry(352, 4, 129, 25);
    // No button is an automatic default here, so Enter in the filter field does not set off
    // printing or close the dialog.
    druckmonat->setAutoDefault(false);
    druckmonat->setToolTip("Den gezeigten Monat drucken (Alt+M)");

    OKBtn = new QPushButton(symbol("beenden"), "&Schließen", innenrahmen);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(488, 4, 101, 25);
    OKBtn->setAutoDefault(false);
    OKBtn->setToolTip("Das Protokoll schließen (Alt+S)");

    summe = new QLabel(innenrahmen);
    summe->setObjectName("summe");
    summe->setGeometry(8, 264, 581, 17);

    filterbeschriftung = new QLabel("&Filter:", innenrahmen);
    filterbeschriftung->setObjectName("filterbeschriftung");
    filterbeschriftung->setGeometry(8, 288, 40, 21);
    filter = new QLineEdit(innenrahmen);
    filter->setObjectName("filter");
    filter->setGeometry(48, 288, 150, 21);
    filter->setClearButtonEnabled(true);
    // The clear button is a picture alone; the keyboard clears the field itself.
    for (QAbstractButton* leeren : filter->findChildren<QAbstractButton*>()) {
        leeren->setAccessibleName("Filter leeren");
        leeren->setToolTip("Filter leeren");
    }
    filter->setPlaceholderText("Eintrag, Nummer, MODEM");
    filterbeschriftung->setBuddy(filter);

    auswertungknopf = new QPushButton("&Auswertung …", innenrahmen);
    auswertungknopf->setObjectName("auswertung");
    auswertungknopf->setGeometry(206, 286, 105, 25);
    auswertungknopf->setAutoDefault(false);
    exportknopf = new QPushButton("E&xport …", innenrahmen);
    exportknopf->setObjectName("export");
    exportknopf->setGeometry(316, 286, 82, 25);
    exportknopf->setAutoDefault(false);
    vergleichknopf = new QPushButton("&Was hätte es gekostet?", innenrahmen);
    vergleichknopf->setObjectName("vergleich");
    vergleichknopf->setGeometry(403, 286, 186, 25);
    vergleichknopf->setAutoDefault(false);

    setTabOrder(protokolle, protokollliste);
    setTabOrder(protokollliste, filter);
    setTabOrder(filter, auswertungknopf);
    setTabOrder(auswertungknopf, exportknopf);
    setTabOrder(exportknopf, vergleichknopf);
    setTabOrder(vergleichknopf, druckmonat);
    setTabOrder(druckmonat, OKBtn);

    // activated reports only a choice made by the user. Filling the box or setting its index in
    // code does not load a month, which is why FormShow calls protokolleChange itself.
    connect(protokolle, &QComboBox::activated, this, &Tprotokolldialog::protokolleChange);
    connect(druckmonat, &QPushButton::clicked, this, &Tprotokolldialog::druckmonatClick);
    // Closing hides the dialog, and hideEvent then runs FormHide.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(kopf, &QHeaderView::sortIndicatorChanged, this, &Tprotokolldialog::sortieren);
    connect(kopf, &QHeaderView::sectionResized, this, &Tprotokolldialog::spaltenfolgen);
    // The header does not scroll by itself; passing on the scroll bar's value keeps its sections
    // above their columns.
    connect(protokollliste->horizontalScrollBar(), &QScrollBar::valueChanged, kopf,
            &QHeaderView::setOffset);
    connect(filter, &QLineEdit::textChanged, this, &Tprotokolldialog::filterChange);
    connect(protokollliste->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tprotokolldialog::auswahlChange);
    connect(auswertungknopf, &QPushButton::clicked, this, &Tprotokolldialog::auswertungClick);
    connect(exportknopf, &QPushButton::clicked, this, &Tprotokolldialog::exportClick);
    connect(vergleichknopf, &QPushButton::clicked, this, &Tprotokolldialog::vergleichClick);
    // The sections got their widths before sectionResized was connected, so the list has to be
    // told the first edges here.
    spaltenfolgen();
}

void Tprotokolldialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // A spontaneous event comes from the window system, for example when a minimised window
    // returns. Loading then would throw away the chosen month and the selection.
    if (!ereignis->spontaneous()) {
        fenstereinpassen(this);
        FormShow();
    }
}

void Tprotokolldialog::hideEvent(QHideEvent* ereignis)
{
    QDialog::hideEvent(ereignis);
    // Minimising must not empty the dialog, since the spontaneous show that follows does not load
    // it again.
    if (!ereignis->spontaneous())
        FormHide();
}

// Collects the left edges of the second to the last section; the first column needs none. Runs
// again on each change of a width, so the lines follow while a section is dragged.
void Tprotokolldialog::spaltenfolgen()
{
    std::vector<int> kanten;
    for (int k = 1; k < spaltenzahl; ++k)
        kanten.push_back(kopf->sectionViewportPosition(k));
    protokollliste->setzspaltenkanten(std::move(kanten));
}

// Lists the months, picks one and loads it. With no month at all the controls that need one are
// disabled and the hint with the folder takes the place of the lines.
void Tprotokolldialog::FormShow()
{
    const Tzeitpunkt jetzt = kontext_.uhr->jetzt();
    monate_ = monatelisten(kontext_.pfade.programmverzeichnis, jetzt.jahr);
    protokolle->clear();
    for (const Tmonat& monat : monate_)
        protokolle->addItem(cp1252zuqstring(monat.anzeige));
    // The current month, else the newest; of two files of the current month the later one.
    int auswahl = 0;
    // There is no break on purpose of the rule above: a later match overwrites an earlier one, and
    // with no match index 0 stays.
    for (size_t i = 0; i < monate_.size(); ++i)
        if (monate_[i].monat == jetzt.monat && monate_[i].jahr == jetzt.jahr)
            auswahl = static_cast<int>(i);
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
            .arg(pfadtext(kontext_.pfade.programmverzeichnis)));
    leerhinweis->setVisible(leer);
    protokolleChange();
}

// Points into monate_, so the result holds only until FormShow or FormHide changes that list. It
// is null when nothing is chosen, and callers have to check.
const Tmonat* Tprotokolldialog::aktuellermonat() const
{
    const int i = protokolle->currentIndex();
    return i >= 0 && static_cast<size_t>(i) < monate_.size() ? &monate_[static_cast<size_t>(i)]
                                                             : nullptr;
}

// Reads the chosen file anew and rebuilds everything derived from it. Filter text and sort column
// are left alone and apply to the new month as well.
void Tprotokolldialog::protokolleChange()
{
    // The list lets go of the lines before they go.
    protokollliste->clear();
    daten_ = {};
    zeilen_.clear();
    suche_.clear();
    kopfzeile_.clear();
    const Tmonat* monat = aktuellermonat();
    if (!monat) {
        // gezeigt_ is still empty here, from the start or from FormHide, so this shows no lines
        // and clears the total.
        zeilenzeigen();
        return;
    }
    const Tmonatslesung lesung = monatsdateilesen(monat->datei);
    bool kopfgelesen = false;
    const char16_t* const zeichen = cp1252tabelle();
    // One more than the line breaks, for a last line without one: two breaks can part three lines.
    // It only sizes the reservations, and blank or unreadable lines leave some of it unused.
    const size_t zeilenzahl = static_cast<size_t>(
        std::count(lesung.inhalt.begin(), lesung.inhalt.end(), '\n')) + 1;
    zeilen_.reserve(zeilenzahl);
    daten_.anrufe.reserve(zeilenzahl);
    zeilendurchlaufen(lesung.inhalt, [&](std::string_view zeile) {
        if (zeile.empty())
            return;
        // Only the first heading is taken out of the lines and kept for the printout. A further
        // one stays in the list as a plain line and is not counted as unreadable.
        if (!kopfgelesen && istkopfzeile(zeile)) {
            kopfgelesen = true;
            kopfzeile_ = cp1252zuqstring(zeileumformen(std::string(zeile)));
            return;
        }
        Tzeile z;
        Tanruf a;
        // satz links a shown line to its record: the third readable call gets 2. It must be taken
        // before the push_back, while the size is still the index of the new record. Lines without
        // a record are recognised by a negative satz.
        if (anruflesen(zeile, a)) {
            z.satz = static_cast<int>(daten_.anrufe.size());
            daten_.anrufe.push_back(std::move(a));
        } else if (!istkopfzeile(zeile) && zeile.find_first_not_of(' ') != std::string_view::npos) {
            ++daten_.nichtlesbar;
        }
        // The text is written straight into the string's buffer to spare a conversion per line.
        // The buffer has one place for each byte kept and one for the ellipsis, so zeileumformenin
        // may hand over at most one character per byte.
        const std::string_view teil = zeile.substr(0, zeigelaenge);
        z.text = QString(static_cast<qsizetype>(teil.size() + 1), Qt::Uninitialized);
        char16_t* ziel = reinterpret_cast<char16_t*>(z.text.data());
        const char16_t* const anfang = ziel;
        // The cast to unsigned char matters for umlauts: where char is signed, a byte from 0x80 up
        // would be a negative index into the table.
        zeileumformenin(teil, [&ziel, zeichen](char c) { *ziel++ = zeichen[static_cast<unsigned char>(c)]; });
        if (zeile.size() > zeigelaenge)
            *ziel++ = u'\u2026';
        // Cuts off the places not written. A line of 600 bytes keeps 512 and the ellipsis, so at
        // most 513 characters; a short line loses at least the spare place.
        z.text.truncate(ziel - anfang);
        zeilen_.push_back(std::move(z));
    });
    // Runs sort, filter, list and total in turn, before any message, so that a message box stands
    // over a dialog that is already up to date.
    sortieren(sortspalte_, sortrichtung_);
    // The size is asked first, so that a file over the limit gets its own reason and not the
    // general read error. The shift by 20 turns bytes into MB: 16777216 would show as 16.
    if (lesung.zugross)
        fehlermelden(QString("Die Datei %1 ist größer als %2 MB und wird nicht angezeigt.")
                         .arg(pfadtext(monat->datei))
                         .arg(monatsdateigrenze >> 20));
    else if (!lesung.gelesen)
        fehlermelden(QString("Die Datei %1 kann nicht gelesen werden.").arg(pfadtext(monat->datei)));
}

// Gives the text that filter and entry sort look at. All texts are made at the first call and
// kept; protokolleChange empties suche_, and the differing size then causes a refill. The index
// must be that of an existing line, and the reference holds until the next refill or clearing.
const QString& Tprotokolldialog::suchtext(size_t zeile)
{
    if (suche_.size() != zeilen_.size()) {
        suche_.assign(zeilen_.size(), QString());
        for (size_t i = 0; i < zeilen_.size(); ++i) {
            const QString& text = zeilen_[i].text;
            // A line without a record has no dependable columns, so the whole of it is searched.
            if (zeilen_[i].satz < 0) {
                suche_[i] = text;
                continue;
            }
            // The seventh column: the mark and the entry with its number.
            qsizetype pos = 0;
            int tabs = 0;
            // Steps over six tabs: "a\tb\tc\td\te\tf\tMODEM" leaves "MODEM". A call is therefore
            // not found by its date or times. With fewer tabs the text is empty and matches no
            // filter.
            for (; tabs < 6; ++tabs) {
                const qsizetype tab = text.indexOf(u'\t', pos);
                if (tab < 0)
                    break;
                pos = tab + 1;
            }
            suche_[i] = tabs == 6 ? text.mid(pos) : QString();
        }
    }
    return suche_[zeile];
}

// Starts from the file's order each time, so a column outside the range, such as -1, gives that
// order back. Columns and direction are remembered for the next month loaded.
void Tprotokolldialog::sortieren(int spalte, Qt::SortOrder richtung)
{
    sortspalte_ = spalte;
    sortrichtung_ = richtung;
    reihenfolge_.resize(zeilen_.size());
    std::iota(reihenfolge_.begin(), reihenfolge_.end(), 0);
    if (spalte >= 0 && spalte < spaltenzahl) {
        // Lines that are no entry stay behind the entries in the file's order.
        auto ende = std::stable_partition(reihenfolge_.begin(), reihenfolge_.end(),
                                          [&](int i) { return zeilen_[static_cast<size_t>(i)].satz >= 0; });
        // The comparison reads suche_ directly, so it has to be full by then. Any valid index
        // fills it, and index 0 exists only if there are lines.
        if (spalte == spalteeintrag && !zeilen_.empty())
            suchtext(0);  // fills the texts compared below
        auto satz = [&](int i) -> const Tanruf& {
            return daten_.anrufe[static_cast<size_t>(zeilen_[static_cast<size_t>(i)].satz)];
        };
        auto vor = [&](int i, int j) -> bool {
            const Tanruf& a = satz(i);
            const Tanruf& b = satz(j);
            switch (spalte) {
            case spaltebeginn: return startmoment(a) < startmoment(b);
            case spaltedauer: return a.dauer < b.dauer;
            case spaltekosten:
                // Unknown costs count as -1, so in ascending order they stand before calls that
                // cost 0.
                return (a.kostenbekannt ? a.kosten : -1.0) < (b.kostenbekannt ? b.kosten : -1.0);
            case spaltegesamt: return a.gesamt < b.gesamt;
            case spalteeintrag:
                return suche_[static_cast<size_t>(i)].compare(suche_[static_cast<size_t>(j)],
                                                              Qt::CaseInsensitive) < 0;
            // The date and the end column both sort by the full moment of the end, so 00:10 of the
            // next day comes after 23:50.
            default: return endmoment(a) < endmoment(b);
            }
        };
        if (richtung == Qt::AscendingOrder)
            std::stable_sort(reihenfolge_.begin(), ende, vor);
        else
            std::stable_sort(reihenfolge_.begin(), ende, [&](int i, int j) { return vor(j, i); });
    }
    filterChange();
}

// Goes through reihenfolge_, so the hits keep the sorted order. Spaces around the filter text do
// not count, and an empty filter lets all lines pass.
void Tprotokolldialog::filterChange()
{
    const QString text = filter->text().trimmed();
    gezeigt_.clear();
    gezeigt_.reserve(reihenfolge_.size());
    for (int i : reihenfolge_)
        if (text.isEmpty() || suchtext(static_cast<size_t>(i)).contains(text, Qt::CaseInsensitive))
            gezeigt_.push_back(i);
    zeilenzeigen();
}

void Tprotokolldialog::zeilenzeigen()
{
    // One reset of the list's model, however many lines there are; the list asks for
    // the lines it draws.
    protokollliste->setzzeilen(static_cast<int>(gezeigt_.size()), [this](int zeile) {
        return zeilen_[static_cast<size_t>(gezeigt_[static_cast<size_t>(zeile)])].text;
    });
    // A model reset drops the selection without selectionChanged, so the total would otherwise
    // stay that of the old lines.
    summezeigen();
}

void Tprotokolldialog::auswahlChange()
{
    summezeigen();
}

// Totals the selected lines, or all shown ones if none is selected. Lines without a record add
// nothing, so a selection of only such lines gives a total of 0 calls.
void Tprotokolldialog::summezeigen()
{
    if (!aktuellermonat()) {
        summe->clear();
        return;
    }
    const QModelIndexList gewaehlt = protokollliste->selectionModel()->selectedIndexes();
    Tsumme s;
    if (!gewaehlt.isEmpty()) {
        for (const QModelIndex& index : gewaehlt) {
            const int satz = zeilen_[static_cast<size_t>(gezeigt_[static_cast<size_t>(index.row())])].satz;
            if (satz >= 0)
                s.hinzu(daten_.anrufe[static_cast<size_t>(satz)]);
        }
        summe->setText("Ausgewählt: " + summentext(s));
        return;
    }
    for (int i : gezeigt_)
        if (zeilen_[static_cast<size_t>(i)].satz >= 0)
            s.hinzu(daten_.anrufe[static_cast<size_t>(zeilen_[static_cast<size_t>(i)].satz)]);
    // Compares counts and not the filter text, so a filter that matches every line still reads
    // "Monat". The number of unreadable lines belongs to the whole file and is left out when some
    // lines are hidden.
    const bool ganz = gezeigt_.size() == zeilen_.size();
    QString text = (ganz ? QString("Monat: ") : QString("Gefiltert: ")) + summentext(s);
    if (ganz && daten_.nichtlesbar > 0)
        text += " – " + QString::fromStdString(nichtlesbartext(daten_.nichtlesbar));
    summe->setText(text);
}

// The list is emptied first because it fetches its lines from the vectors cleared below. Filter
// text and sorting survive and apply at the next opening.
void Tprotokolldialog::FormHide()
{
    protokollliste->clear();
    protokolle->clear();
    monate_.clear();
    daten_ = {};
    zeilen_.clear();
    suche_.clear();
    reihenfolge_.clear();
    gezeigt_.clear();
}

// Here titel and filter are the arguments, not the constant and the input field of the same names.
// dateiwahl_, if set, answers in place of the file dialog. An empty result means that the user
// cancelled.
QString Tprotokolldialog::dateiwaehlen(const QString& titel, const QString& name,
                                      const QString& filter)
{
    // The data folder is offered first.
    const QString vorschlag = pfadtext(kontext_.pfade.programmverzeichnis / fs::path(name.toStdString()));
    if (dateiwahl_)
        return dateiwahl_(titel, vorschlag, filter);
    return QFileDialog::getSaveFileName(this, titel, vorschlag, filter);
}

// Prints what the list shows: filtered, sorted and with long lines cut, unlike the export, which
// takes every record.
void Tprotokolldialog::druckmonatClick()
{
    if (!aktuellermonat())
        return;
    // Dialogs opened while printing run their own event loop; the disabled button keeps a second
    // printout from starting meanwhile.
    druckmonat->setEnabled(false);
    const std::string monat = qstringzucp1252(protokolle->currentText());
    // The heading of the file, then the lines as the list shows them.
    std::vector<std::string> zeilen;
    zeilen.reserve(gezeigt_.size() + 1);
    if (!kopfzeile_.isEmpty())
        zeilen.push_back(qstringzucp1252(kopfzeile_));
    for (int i = 0; i < protokollliste->count(); ++i)
        zeilen.push_back(qstringzucp1252(protokollliste->zeile(i)));
    // The printed columns start where the header's sections do.
    Tabprozente prozente{};
    int vorher = 0;
    for (int k = 1; k < spaltenzahl && static_cast<size_t>(k - 1) < prozente.size(); ++k) {
        // Start of section k in percent of the header's length; the first widths in 581 pixels
        // give 14, 24, 35, 45, 54 and 64. The lower bound keeps the stops rising when narrow
        // sections round to the same percent, and max avoids a division by zero.
        const int p = std::clamp(kopf->sectionPosition(k) * 100 / std::max(1, kopf->length()),
                                 vorher + 1, 200);
        prozente[static_cast<size_t>(k - 1)] = static_cast<int16_t>(p);
        vorher = p;
    }

    // The printout and its preview come with the windows module.
    const auto [gedruckt, abgebrochen, fehler, hinweis] = zusatzfenster().monatdrucken(
        kontext_.drucker, {monat, std::move(zeilen), prozente, "Druckvorschau – " + protokolle->currentText()}, this,
        [this](const QString& t, const QString& name, const QString& f) { return dateiwaehlen(t, name, f); });
    // Cancelling is no failure and stays silent. A failure without a reason still gets a general
    // message.
    if (!gedruckt && !abgebrochen)
        fehlermelden(fehler.empty() ? QString("Der Druckauftrag ist fehlgeschlagen.")
                                    : meldungtext(fehler));
    else if (gedruckt && !hinweis.empty())
        QMessageBox::information(this, titel, meldungtext(hinweis));
    druckmonat->setEnabled(aktuellermonat() != nullptr);
}


// Writes a month or a whole year as CSV or HTML. Each failure after the check for a month is
// reported here, so the caller need not look at the result.
bool Tprotokolldialog::exportieren(Exportart art, const fs::path& ziel)
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return false;
    const bool jahr = art == Exportart::jahrcsv || art == Exportart::jahrhtml;
    const Tjahreslesung jahresdaten = jahr ? jahrlesen(monate_, monat->jahr) : Tjahreslesung{};
    // One unreadable month stops the export of the year, since its calls would be missing from the
    // file without a sign.
    if (!jahresdaten.nichtgelesen.empty()) {
        QStringList namen;
        for (const fs::path& f : jahresdaten.nichtgelesen)
            namen << pfadtext(f);
        fehlermelden(QString::fromUtf8("Nicht lesbar, daher nicht exportiert: %1").arg(namen.join(", ")));
        return false;
    }
    // The month comes from daten_ and so holds all its records in the file's order, whatever
    // filter and sorting show.
    const std::vector<Tanruf> anrufe = jahr ? alleanrufe(jahresdaten) : daten_.anrufe;
    const std::string ueberschrift =
        jahr ? "Protokoll " + std::to_string(monat->jahr)
             : cp1252zuutf8("Protokoll " + monat->anzeige);
    const std::string bytes = art == Exportart::monatcsv || art == Exportart::jahrcsv
                                  ? csvexport(anrufe)
                                  : htmlexport(ueberschrift, anrufe);
    if (!dateiersetzen(ziel, bytes)) {
        fehlermelden(QString("Die Datei %1 kann nicht geschrieben werden.").arg(pfadtext(ziel)));
        return false;
    }
    return true;
}

void Tprotokolldialog::exportClick()
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    QMenu menue(this);
    const QString m = cp1252zuqstring(monat->anzeige);
    const QString j = QString::number(monat->jahr);
    struct Wahl {
        QString text;
        Exportart art;
        QString name;
        QString filter;
    };
    const Wahl wahlen[] = {
        {"&Monat " + m + " als CSV …", Exportart::monatcsv, "Protokoll " + m + ".csv", "CSV-Dateien (*.csv)"},
        {"Monat " + m + " als &HTML …", Exportart::monathtml, "Protokoll " + m + ".html", "HTML-Dateien (*.html)"},
        {"&Jahr " + j + " als CSV …", Exportart::jahrcsv, "Protokoll " + j + ".csv", "CSV-Dateien (*.csv)"},
        {"J&ahr " + j + " als HTML …", Exportart::jahrhtml, "Protokoll " + j + ".html", "HTML-Dateien (*.html)"},
    };
    for (const Wahl& w : wahlen)
        menue.addAction(w.text)->setData(static_cast<int>(w.art));
    QAction* gewaehlt = menue.exec(exportknopf->mapToGlobal(QPoint(0, exportknopf->height())));
    if (!gewaehlt)
        return;
    // The action carries the number of its Exportart and is used as an index, so wahlen must list
    // the kinds in the order of their values, starting at 0.
    const Wahl& w = wahlen[gewaehlt->data().toInt()];
    const QString datei = dateiwaehlen("Exportieren", w.name, w.filter);
    if (!datei.isEmpty())
        exportieren(w.art, fs::path(datei.toStdString()));
}

void Tprotokolldialog::auswertungClick()
{
    const Tmonat* monat = aktuellermonat();
    // Without a month the year passed is 0. The callback lets the other window ask for file names
    // through dateiwaehlen, with the same folder offered first.
    zusatzfenster().auswertungzeigen(kontext_, monate_, monat ? monat->jahr : 0, grenze_, this,
                                     [this](const QString& t, const QString& name, const QString& f) {
                                         return dateiwaehlen(t, name, f);
                                     });
}

void Tprotokolldialog::vergleichClick()
{
    const Tmonat* monat = aktuellermonat();
    if (!monat)
        return;
    // daten_ is the whole month; neither filter nor selection narrows the comparison.
    Tvergleichsdialog vergleich(kontext_, cp1252zuqstring(monat->anzeige), daten_, this);
    vergleich.exec();
}

void Tprotokolldialog::fehlermelden(const QString& text)
{
    QMessageBox::critical(this, titel, text);
}
