/*
 * Shows the calls of one year as a bar chart, tables and summary lines, and reads that year's
 * months on a thread so the window stays usable. A choice in the year box or a newly logged call
 * leads to lesenbeginnen, which starts the thread with a shared Tleselauf; the thread posts
 * lesermeldung, which takes over the result and lets jahrzeigen fill labels, tables and chart.
 * lauf_ and leser_ belong together: both are set in lesenbeginnen and given up in lesenbeenden or
 * at the end of lesermeldung. What is drawn comes from auswertung_, nichtgelesen_ and grenze_, so
 * a new limit or palette needs no second reading.
 */
#include "ui/auswertungsdialog.h"
#include "ui/symbol.h"
#include "ui/meldung.h"
#include "platform/qtext.h"
#include "anwendung/protokolle.h"
#include "ui/fensterplatz.h"
#include "ui/zugang.h"
#include "util/cp1252.h"
#include "util/datei.h"
#include <QBarCategoryAxis>
#include <QBuffer>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QAbstractAxis>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace fs = std::filesystem;

namespace {

// A cell that sorts by its number, not by its text.
class Tzahlzelle : public QTableWidgetItem {
public:
    // The text is what the user sees; the number lies in Qt::UserRole and serves only the sorting.
    // As text, "10,0" would come before "9,5".
    Tzahlzelle(const QString& text, double wert) : QTableWidgetItem(text)
    {
        setData(Qt::UserRole, wert);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // QTableWidget sorts through this operator. A cell without a number in UserRole counts as 0
    // here, so a column should hold cells of this kind throughout or not at all.
    bool operator<(const QTableWidgetItem& andere) const override
    {
        return data(Qt::UserRole).toDouble() < andere.data(Qt::UserRole).toDouble();
    }
};

QString dm(Tbetrag wert)
{
    return QString::fromStdString(betragtext(wert, Tbetragsart::komma));
}

// Goes through Tbetrag so that the limit, kept as a double, is written in the same form as the
// amounts.
QString dm(double wert)
{
    return dm(Tbetrag::ausdm(wert));
}

// QString::number writes a decimal point whatever the locale, hence the replacement: 90 seconds
// become "1,5".
QString minuten(int64_t sekunden)
{
    return QString::number(static_cast<double>(sekunden) / 60.0, 'f', 1).replace(u'.', u',');
}

QString gespraeche(int anzahl)
{
    return QString("%1 %2").arg(anzahl).arg(anzahl == 1 ? "Gespräch" : "Gespräche");
}

QString kurzmonat(int monat)
{
    return utf8zuqstring(kurzermonatsname(monat));
}

// The table starts without rows and belongs to eltern. Column 0 takes the width left over, the
// others fit their contents; the caller may change that afterwards, as tabellenanlegen does for
// the months.
QTableWidget* tabelle(const char* name, const QStringList& spalten, QWidget* eltern)
{
    auto* t = new QTableWidget(0, static_cast<int>(spalten.size()), eltern);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(spalten);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    // The hidden vertical header still sets the height of the rows.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->setAlternatingRowColors(true);
    // One stop of the Tab order; the arrow keys move between the cells.
    t->setTabKeyNavigation(false);
    return t;
}

}  // namespace

// The order matters: the year box is filled before its signal is connected, and all widgets exist
// before the first jahreChange, because lesenbeginnen uses the reading row and the PNG button at
// once. The call at the end starts the first reading, since filling the box sends no signal.
Tauswertungsdialog::Tauswertungsdialog(Tanwendung& anwendung, int jahr, QWidget* parent)
    : QDialog(parent), anwendung_(anwendung), monate_(protokollmonate(anwendung)), grenze_(anwendung.grenze().dm())
{
    setObjectName("auswertungsdialog");
    setWindowTitle("Auswertung");
    setWindowIcon(symbol("protokoll"));
    resize(980, 700);

    auto* oben = new QHBoxLayout;
    auto* jahrbeschriftung = new QLabel("&Jahr:", this);
    jahre = new QComboBox(this);
    jahre->setObjectName("jahre");
    jahrbeschriftung->setBuddy(jahre);
    jahrefuellen(jahr);
    pngknopf = new QPushButton("Diagramm als &PNG …", this);
    pngknopf->setObjectName("png");
    // Push buttons in a QDialog are auto-default otherwise, and Enter in the window would press
    // one of them.
    pngknopf->setAutoDefault(false);
    schliessen = new QPushButton(symbol("beenden"), "&Schließen", this);
    schliessen->setObjectName("schliessen");
    schliessen->setAutoDefault(false);
    oben->addWidget(jahrbeschriftung);
    oben->addWidget(jahre);
    oben->addStretch(1);
    oben->addWidget(pngknopf);
    oben->addWidget(schliessen);

    lesezeileanlegen();
    tabellenanlegen();

    auto* mitte = new QHBoxLayout;
    // The chart takes the spare width; the month table gets a fixed one in tabellenfuellen.
    mitte->addWidget(diagramm, 1);
    mitte->addWidget(monatstabelle);

    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben);
    spalte->addWidget(lesezeile);
    spalte->addWidget(laufend);
    spalte->addLayout(mitte, 3);
    auto* unten = new QHBoxLayout;
    unten->addWidget(nummerntabelle, 3);
    unten->addWidget(anbietertabelle, 2);
    spalte->addLayout(unten, 2);
    spalte->addWidget(hinweis);

    connect(jahre, &QComboBox::currentIndexChanged, this, &Tauswertungsdialog::jahreChange);
    connect(pngknopf, &QPushButton::clicked, this, &Tauswertungsdialog::pngClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(abbrechen, &QPushButton::clicked, this, &Tauswertungsdialog::abbrechenClick);
    beobachtung_ = anwendung_.beobachten({Taenderung::protokoll, Taenderung::einstellungen},
                                         [this](Taenderung art) { geaendert(art); });
    jahreChange();
}

// The row shown while a year's months are read.
void Tauswertungsdialog::lesezeileanlegen()
{
    // The label, bar and button are children of this one widget, so showing or hiding it switches
    // all three together.
    lesezeile = new QWidget(this);
    lesezeile->setObjectName("lesezeile");
    auto* lesen = new QHBoxLayout(lesezeile);
    lesen->setContentsMargins(0, 0, 0, 0);
    lesetext = new QLabel(lesezeile);
    lesetext->setObjectName("lesetext");
    fortschritt = new QProgressBar(lesezeile);
    fortschritt->setObjectName("fortschritt");
    // Thousandths, the unit of Tleselauf::promille, so lesermeldung passes the value on unchanged.
    fortschritt->setRange(0, 1000);
    fortschritt->setTextVisible(false);
    fortschritt->setAccessibleName("Fortschritt beim Lesen");
    abbrechen = new QPushButton("&Abbrechen", lesezeile);
    abbrechen->setObjectName("abbrechen");
    abbrechen->setAutoDefault(false);
    lesen->addWidget(lesetext);
    lesen->addWidget(fortschritt, 1);
    lesen->addWidget(abbrechen);
    lesezeile->hide();
}

// The running month, the chart and the tables of the months, the entries and the providers.
void Tauswertungsdialog::tabellenanlegen()
{
    laufend = new QLabel(this);
    laufend->setObjectName("laufend");
    laufend->setWordWrap(true);
    hinweis = new QLabel(this);
    hinweis->setObjectName("hinweis");

    diagramm = new QChartView(this);
    diagramm->setObjectName("diagramm");
    diagramm->setRenderHint(QPainter::Antialiasing);
    diagramm->setMinimumHeight(260);
    diagrammzugang(diagramm);

    monatstabelle = tabelle("monatstabelle",
                            {"Monat", "Gespräche", "Minuten", "DM", "unb."}, this);
    monatstabelle->setAccessibleName("Monate");
    nummerntabelle = tabelle("nummerntabelle",
                             {"Eintrag", "Gespräche", "Minuten", "Kosten (DM)", "Anteil", "davon MODEM"}, this);
    nummerntabelle->setAccessibleName("Einträge");
    // By provider, where a call of the year went through another than the Telekom.
    anbietertabelle = tabelle("anbietertabelle",
                              {"Anbieter", "Gespräche", "Minuten", "Kosten (DM)", "Anteil", "davon MODEM"}, this);
    anbietertabelle->setAccessibleName("Anbieter");
    // Stays hidden until tabellenfuellen finds a provider worth showing.
    anbietertabelle->hide();
    // The twelve months fit without scrolling beside the chart; the numbers get the width.
    monatstabelle->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // No bar is needed across, because tabellenfuellen sets the width from the sum of the columns.
    monatstabelle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    monatstabelle->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    monatstabelle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// Rebuilds the year box from monate_ and selects jahr, else the first entry, else nothing when
// there are no months. The signals are blocked because clearing and filling would otherwise start
// readings through jahreChange; the caller decides whether to read.
void Tauswertungsdialog::jahrefuellen(int jahr)
{
    const QSignalBlocker still(jahre);
    jahre->clear();
    for (int j : jahremitmonaten(monate_))
        jahre->addItem(QString::number(j), j);
    const int start = jahre->findData(jahr);
    jahre->setCurrentIndex(start >= 0 ? start : (jahre->count() > 0 ? 0 : -1));
}

// Reacts to the two kinds of change the constructor subscribes to. A new limit only redraws from
// the sums already held, and not before a year is shown; a logged call may need a new reading.
void Tauswertungsdialog::geaendert(Taenderung art)
{
    if (art == Taenderung::einstellungen) {
        // The limit drawn is the one set now.
        const double grenze = anwendung_.grenze().dm();
        if (grenze != grenze_) {
            grenze_ = grenze;
            if (gezeigt_)
                jahrzeigen();
        }
        return;
    }
    // A call logged: its month joins the list, and the year it fell into is read anew when
    // it is the one shown or being read.
    const int gewaehlt = jahre->currentData().toInt();
    // The list is fetched before the box is refilled from it. If the window opened without months,
    // gewaehlt is 0 and not found, so jahrefuellen selects the first entry, and the first call
    // logged starts a reading if it fell into that year.
    monate_ = protokollmonate(anwendung_);
    jahrefuellen(gewaehlt);
    const Tmonat* monat = letztermonat(anwendung_, monate_);
    if (monat && monat->jahr == jahre->currentData().toInt())
        lesenbeginnen(monat->jahr);
}

// Destroying a std::thread that is still joinable ends the program, and the thread uses this
// window, so it must be joined before the members go.
Tauswertungsdialog::~Tauswertungsdialog()
{
    lesenbeenden();
}

void Tauswertungsdialog::done(int ergebnis)
{
    // A window that closes reads no further.
    lesenbeenden();
    QDialog::done(ergebnis);
}

// Spontaneous show events come from the window system, for instance after minimizing; the window
// is fitted to the screen only when the program itself shows it, so a place the user chose is
// kept.
void Tauswertungsdialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    if (!ereignis->spontaneous())
        fenstereinpassen(this);
}

// With an empty box currentData() is invalid and the year becomes 0, for which lesenbeginnen finds
// no months to hand over.
void Tauswertungsdialog::jahreChange()
{
    lesenbeginnen(jahre->currentData().toInt());
}

// Stops the reading under way, if any, and starts one for jahr. The stop must come first:
// assigning to leser_ while it is joinable would end the program, and it also ensures that one
// thread at most runs for this window.
void Tauswertungsdialog::lesenbeginnen(int jahr)
{
    lesenbeenden();
    auto lauf = std::make_shared<Tleselauf>();
    lauf_ = lauf;
    // The thread gets copies of all it needs: the clock and the list stay with the window.
    std::vector<Tmonat> monate;
    for (const Tmonat& m : monate_)
        if (m.jahr == jahr)
            monate.push_back(m);
    // Taken once, so that the whole reading reckons with the same moment.
    const Tzeitpunkt jetzt = anwendung_.uhr().jetzt();
    lesetext->setText(QString("Die Monate von %1 werden gelesen …").arg(jahr));
    fortschritt->setValue(0);
    lesezeile->show();
    // The chart still shows the former year while another is read; lesermeldung or abbrechenClick
    // switches the button on again.
    pngknopf->setEnabled(false);
    // lauf is captured by value, so the shared reading lives as long as the thread needs it, even
    // after the window has let go of lauf_.
    leser_ = std::thread([this, lauf, jahr, jetzt, monate = std::move(monate)] {
        // The window learns of news through its event queue; what the news is lies in the
        // shared reading, so no data of the thread's travels with the call.
        const auto melden = [this, &lauf] {
            // exchange returns the old value, so a call is posted only if none is on its way. If
            // the progress goes from 10 to 12 before the window gets to its events, one call
            // arrives and reads 12.
            if (!lauf->gemeldet.exchange(true))
                QMetaObject::invokeMethod(this, "lesermeldung", Qt::QueuedConnection);
        };
        // The callback serves both directions: it reports the progress, only when it has risen,
        // and its return value false asks jahrauswerten to stop.
        auto w = jahrauswerten(jahr, monate, jetzt, lauf->nichtgelesen, [&](int promille) {
            if (promille > lauf->promille.load()) {
                lauf->promille = promille;
                melden();
            }
            return !lauf->abbrechen.load();
        });
        // The order of these three steps is binding. The result is in place before fertig is set,
        // and fertig is set before the last news, so the window never takes a half-written result.
        lauf->auswertung = std::move(w);
        lauf->fertig = true;
        melden();
    });
}

// Asks the thread to stop and waits for it; without a reading it does nothing but hide the row.
// The wait blocks the window's thread until the callback next returns false. It cannot deadlock on
// the thread's news, since that is queued and not waited for.
void Tauswertungsdialog::lesenbeenden()
{
    if (lauf_)
        lauf_->abbrechen = true;
    // The reading stops within a piece of a month; news it sent meanwhile finds none.
    if (leser_.joinable())
        leser_.join();
    // From here on liest() is false, and a lesermeldung still in the queue returns at once unless
    // a new reading has begun.
    lauf_.reset();
    lesezeile->hide();
}

// Runs on the window's thread, once per posted call, and handles both mere progress and the
// finished year. The local shared_ptr keeps the reading alive even if lauf_ is reset during the
// call.
void Tauswertungsdialog::lesermeldung()
{
    // News of a reading stopped meanwhile is of the one under way, if any.
    const std::shared_ptr<Tleselauf> lauf = lauf_;
    if (!lauf)
        return;
    // Cleared before promille and fertig are read. News that comes later then posts a new call;
    // cleared afterwards, the final news could fall into the gap and the result would never be
    // fetched.
    lauf->gemeldet = false;
    fortschritt->setValue(lauf->promille.load());
    // The bar's news may have stopped the reading (Abbrechen at once).
    if (lauf != lauf_ || !lauf->fertig.load())
        return;
    // The thread has left its result and ends.
    leser_.join();
    lauf_.reset();
    lesezeile->hide();
    // A reading that was broken off leaves no result; the year shown before stays as it is.
    if (!lauf->auswertung)
        return;
    auswertung_ = std::move(*lauf->auswertung);
    nichtgelesen_ = std::move(lauf->nichtgelesen);
    gezeigt_ = true;
    pngknopf->setEnabled(true);
    jahrzeigen();
}

// Without a year on show there is nothing to go back to, and the window closes. Otherwise the
// former sums stay, also when the same year was being read anew for a logged call.
void Tauswertungsdialog::abbrechenClick()
{
    lesenbeenden();
    if (!gezeigt_) {
        reject();
        return;
    }
    // Back to the year that is shown.
    const QSignalBlocker still(jahre);
    // The box may already name the year whose reading was stopped. The signals are blocked, as
    // setting it back would start another reading through jahreChange.
    jahre->setCurrentIndex(jahre->findData(auswertung_.jahr));
    pngknopf->setEnabled(true);
}

// Puts auswertung_, nichtgelesen_ and grenze_ on the screen without reading files, so it can be
// called again whenever one of them changes.
void Tauswertungsdialog::jahrzeigen()
{
    const int jahr = auswertung_.jahr;
    // With a running month the line gives its cost so far and the estimate, plus the limit if it
    // is above 0; otherwise it gives the totals of the year.
    if (auswertung_.laufend) {
        laufend->setText(QString("%1 %2 bisher: %3 DM – bei diesem Tempo bis zum Monatsende: %4 DM")
                             .arg(utf8zuqstring(langermonatsname(auswertung_.laufendermonat)))
                             .arg(jahr)
                             .arg(dm(auswertung_.bisher))
                             .arg(dm(auswertung_.hochrechnung)) +
                         (grenze_ > 0 ? QString(" (Grenze %1 DM)").arg(dm(grenze_)) : QString()));
    } else {
        laufend->setText(QString("Jahr %1: %2, %3 Minuten, %4 DM")
                             .arg(jahr)
                             .arg(gespraeche(auswertung_.gesamt.anrufe))
                             .arg(minuten(auswertung_.gesamt.sekunden))
                             .arg(dm(auswertung_.gesamt.kosten)));
    }
    // Collects only the remarks that apply; without one the label is hidden and takes no space.
    QStringList hinweise;
    if (auswertung_.nichtlesbar > 0)
        hinweise << QString::fromStdString(nichtlesbartext(auswertung_.nichtlesbar));
    if (auswertung_.gesamt.unbekannt > 0)
        hinweise << gespraeche(auswertung_.gesamt.unbekannt) + " ohne bekannte Kosten";
    if (!nichtgelesen_.empty()) {
        QStringList namen;
        for (const auto& f : nichtgelesen_)
            namen << utf8zuqstring(dateinamentext(f.filename().string()));
        hinweise << QString::fromUtf8("nicht gelesen (zu groß oder nicht lesbar): %1").arg(namen.join(", "));
    }
    hinweis->setText(hinweise.join(" – "));
    hinweis->setVisible(!hinweise.isEmpty());
    tabellenfuellen();
    diagrammzeichnen();
}

void Tauswertungsdialog::tabellenfuellen()
{
    // Sorting is off while the cells are set: a sorted table moves a row as soon as its sort cell
    // changes, and the next cells would land in another row.
    monatstabelle->setSortingEnabled(false);
    monatstabelle->setRowCount(12);
    for (int m = 1; m <= 12; ++m) {
        const Tsumme& s = auswertung_.monate[static_cast<size_t>(m - 1)];
        const int r = m - 1;
        // Sorts by the month's number, so that April does not come before Januar. Tzahlzelle
        // aligns to the right, hence the correction for the name below.
        monatstabelle->setItem(r, 0, new Tzahlzelle(utf8zuqstring(langermonatsname(m)), m));
        monatstabelle->item(r, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        monatstabelle->setItem(r, 1, new Tzahlzelle(QString::number(s.anrufe), s.anrufe));
        // Shows rounded minutes but sorts by seconds: 61 and 62 seconds both read "1,0" and still
        // keep their order.
        monatstabelle->setItem(r, 2, new Tzahlzelle(minuten(s.sekunden), static_cast<double>(s.sekunden)));
        monatstabelle->setItem(r, 3, new Tzahlzelle(dm(s.kosten), s.kosten.dm()));
        monatstabelle->setItem(r, 4, new Tzahlzelle(QString::number(s.unbekannt), s.unbekannt));
    }
    monatstabelle->setSortingEnabled(true);
    monatstabelle->sortByColumn(0, Qt::AscendingOrder);
    monatstabelle->resizeColumnsToContents();
    // Must follow the resizing of the columns, whose total length it uses; the frame on both sides
    // and two pixels are added.
    monatstabelle->setFixedWidth(monatstabelle->horizontalHeader()->length() +
                                 2 * monatstabelle->frameWidth() + 2);

    // Fills the table of entries and that of providers alike, since both have the same six
    // columns. Column 0 holds plain items and sorts as text. Each filling returns to the order by
    // cost, highest first.
    auto summenzeigen = [this](QTableWidget* t, const std::vector<Tnummersumme>& summen) {
        t->setSortingEnabled(false);
        t->setRowCount(static_cast<int>(summen.size()));
        for (size_t i = 0; i < summen.size(); ++i) {
            const Tnummersumme& n = summen[i];
            const int r = static_cast<int>(i);
            // Runs of blanks show as one, as in the viewer.
            const QString name = utf8zuqstring(n.eintrag).simplified();
            auto* zelle = new QTableWidgetItem(name);
            zelle->setToolTip(name);
            t->setItem(r, 0, zelle);
            t->setItem(r, 1, new Tzahlzelle(QString::number(n.summe.anrufe), n.summe.anrufe));
            t->setItem(r, 2, new Tzahlzelle(minuten(n.summe.sekunden), static_cast<double>(n.summe.sekunden)));
            t->setItem(r, 3, new Tzahlzelle(dm(n.summe.kosten), n.summe.kosten.dm()));
            // anteil is a fraction: 0.256 is shown as "25,6 %", while the sorting uses the
            // unrounded value.
            t->setItem(r, 4, new Tzahlzelle(QString::number(n.anteil * 100, 'f', 1).replace(u'.', u',') + " %",
                                            n.anteil));
            // The calls the watch started are part of the number's, shown beside them.
            t->setItem(r, 5, new Tzahlzelle(QString::number(n.modem.anrufe), n.modem.anrufe));
        }
        t->setSortingEnabled(true);
        t->sortByColumn(3, Qt::DescendingOrder);
    };
    summenzeigen(nummerntabelle, auswertung_.nummern);
    summenzeigen(anbietertabelle, auswertung_.anbieter);
    // The provider table appears only if at least one row differs from ohneanbietertext; an empty
    // list hides it too.
    const bool andere = std::any_of(auswertung_.anbieter.begin(), auswertung_.anbieter.end(),
                                    [](const Tnummersumme& n) { return n.eintrag != ohneanbietertext; });
    anbietertabelle->setVisible(andere);
}

// Builds a complete new chart from auswertung_ and grenze_ and swaps it for the old one. Series
// and axes must be added to the chart before they are attached to each other, which sets the order
// of the steps.
void Tauswertungsdialog::diagrammzeichnen()
{
    auto* chart = new QChart;
    // Decimal commas on the axis and the bars.
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart->setLocalizeNumbers(true);
    chart->setTitle(QString("Kosten je Monat %1 (DM)").arg(auswertung_.jahr));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* balken = new QBarSet("Kosten");
    QStringList monate;
    double hoechst = 0;
    for (int m = 1; m <= 12; ++m) {
        const double k = auswertung_.monate[static_cast<size_t>(m - 1)].kosten.dm();
        *balken << k;
        hoechst = std::max(hoechst, k);
        monate << kurzmonat(m);
    }
    auto* reihe = new QBarSeries;
    reihe->append(balken);
    // The amounts stand in the table beside the chart; on twelve narrow bars they collide.
    chart->addSeries(reihe);
    auto* xachse = new QBarCategoryAxis;
    xachse->append(monate);
    QFont klein = xachse->labelsFont();
    klein.setPointSize(8);
    xachse->setLabelsFont(klein);
    chart->addAxis(xachse, Qt::AlignBottom);
    reihe->attachAxis(xachse);
    auto* yachse = new QValueAxis;
    yachse->setLabelFormat("%.0f");
    yachse->setLabelsFont(klein);
    if (grenze_ > 0) {
        auto* grenze = new QLineSeries;
        grenze->setName(QString("Grenze %1 DM").arg(dm(grenze_)));
        // The twelve categories are centred at 0 to 11 and reach half a unit to each side, so the
        // line from -0.5 to 11.5 crosses the whole width.
        grenze->append(-0.5, grenze_);
        grenze->append(11.5, grenze_);
        QPen stift(Qt::red);
        stift.setWidth(2);
        stift.setStyle(Qt::DashLine);
        grenze->setPen(stift);
        chart->addSeries(grenze);
        grenze->attachAxis(xachse);
        // The limit counts towards the top of the axis, or its line would lie outside the chart in
        // cheap months.
        hoechst = std::max(hoechst, grenze_);
        chart->addAxis(yachse, Qt::AlignLeft);
        grenze->attachAxis(yachse);
    } else {
        chart->addAxis(yachse, Qt::AlignLeft);
        // Without the limit there is a single series, which the title already names.
        chart->legend()->hide();
    }
    reihe->attachAxis(yachse);
    // The chart in the window's colours, so a dark theme shows no white block.
    const QPalette farben = palette();
    const QColor text = farben.color(QPalette::WindowText);
    chart->setBackgroundBrush(farben.color(QPalette::Base));
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* achse : {static_cast<QAbstractAxis*>(xachse), static_cast<QAbstractAxis*>(yachse)}) {
        achse->setLabelsColor(text);
        achse->setLinePenColor(farben.color(QPalette::Mid));
        achse->setGridLineColor(farben.color(QPalette::Midlight));
    }
    // Leaves 15 percent of room above the highest value: 200 gives 230, which applyNiceNumbers may
    // then widen to round steps. A year without costs gets 0 to 1, as the axis needs a range that
    // is not empty.
    yachse->setRange(0, hoechst > 0 ? hoechst * 1.15 : 1.0);
    yachse->applyNiceNumbers();
    // The bars as text, for those who cannot see them.
    QStringList summen;
    for (int m = 1; m <= 12; ++m)
        summen << kurzmonat(m) + ": " + dm(auswertung_.monate[static_cast<size_t>(m - 1)].kosten) + " DM";
    diagramm->setAccessibleName(chart->title());
    diagramm->setAccessibleDescription(summen.join("; ") +
                                       (grenze_ > 0 ? "; Grenze " + dm(grenze_) + " DM" : QString()));
    // setChart takes over the new chart and hands the old one back to the caller, so it is deleted
    // here, after the swap.
    QChart* alt = diagramm->chart();
    diagramm->setChart(chart);
    delete alt;
}

// A palette change can arrive while the constructor is still running, before tabellenanlegen has
// created the chart view; diagramm is nullptr until then.
void Tauswertungsdialog::changeEvent(QEvent* ereignis)
{
    QDialog::changeEvent(ereignis);
    if (ereignis->type() == QEvent::PaletteChange && diagramm && diagramm->chart())
        diagrammzeichnen();
}

// Saves the chart view as it stands on the screen, so the picture has the size and colours of the
// widget. A failure to render and a failure to write both end in the message below; the caller
// need only report success.
Tergebnis Tauswertungsdialog::diagrammspeichern(const fs::path& ziel)
{
    // Into memory first, then written like the other files of the user's data: whole or
    // not at all, and the user's alone.
    QByteArray bild;
    QBuffer puffer(&bild);
    puffer.open(QIODevice::WriteOnly);
    const Tergebnis geschrieben =
        diagramm->grab().save(&puffer, "PNG")
            ? dateiersetzen(ziel, std::string_view(bild.constData(), static_cast<size_t>(bild.size())), Trechte::privat)
            : Tergebnis::fehler("Das Bild l\u00e4sst sich nicht erzeugen");
    if (!geschrieben)
        QMessageBox::critical(this, "Auswertung", utf8zuqstring(dateinamentext(schreibfehlertext(ziel, geschrieben.grund()))));
    return geschrieben;
}

// The name comes from the year shown, not from the year box. dateiwahl_, if set, takes the place
// of the file dialog. An empty answer means the user cancelled, and nothing is written or
// reported.
void Tauswertungsdialog::pngClick()
{
    const QString name = QString("Auswertung %1.png").arg(auswertung_.jahr);
    const QString filter = "PNG-Bilder (*.png)";
    const QString datei =
        dateiwahl_ ? dateiwahl_("Diagramm speichern", name, filter)
                   : QFileDialog::getSaveFileName(
                         this, "Diagramm speichern",
                         QString::fromStdString((anwendung_.dateien().datenordner / name.toStdString()).string()),
                         filter);
    if (!datei.isEmpty() && diagrammspeichern(fs::path(datei.toStdString())))
        gespeichertmelden(this, "Auswertung", QString("Das Diagramm steht in der Datei %1.").arg(datei));
}
