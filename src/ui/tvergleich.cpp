/*
 * Reprices the logged calls of one month under a tariff picked from a box and shows old cost, new
 * cost and difference per call, with sums below. The constructor fills the box and tarife_ in
 * step, so a box row is also the index of its tariff. Each new choice runs tarifwahlChange, which
 * lets vergleichen work on the whole month and then refills the table and both labels from the
 * result. Calls and new prices are matched by index alone, so the two lists must keep the same
 * order.
 */
#include "ui/tvergleich.h"
#include "platform/qtext.h"
#include "calllog/export.h"
#include "phonebook/telefonbuch.h"
#include "tariff/tariftabellen.h"
#include "ui/fensterplatz.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString dm(double wert)
{
    return QString::fromStdString(kommabetrag(wert));
}

// The plus starts at half a Pfennig, so that a tiny remainder of the floating-point subtraction
// does not look like a rise: 0.004 gets no sign, 0.30 gets one. Below zero the text stays as dm
// made it.
QString differenztext(double wert)
{
    const QString t = dm(wert);
    return wert >= 0.005 ? "+" + t : t;
}

// The vertical flag is added because setTextAlignment replaces the whole alignment. The item has
// no owner until setItem hands it to the table.
QTableWidgetItem* zelle(const QString& text, Qt::Alignment ausrichtung = Qt::AlignRight)
{
    auto* z = new QTableWidgetItem(text);
    z->setTextAlignment(ausrichtung | Qt::AlignVCenter);
    return z;
}

QString uhrzeit(int32_t sekunden)
{
    return QString::fromStdString(sekundentext(sekunden));
}

}  // namespace

Tvergleichsdialog::Tvergleichsdialog(Tkontext& kontext, const QString& monat, Tmonatsdaten daten,
                                     QWidget* parent)
    : QDialog(parent), daten_(std::move(daten))
{
    setObjectName("vergleichsdialog");
    setWindowTitle("Was hätte es gekostet? – " + monat);
    setWindowIcon(QIcon(":/kostometer/icons/protokoll.svg"));
    resize(820, 520);

    auto* oben = new QHBoxLayout;
    auto* beschriftung = new QLabel("&Tarif:", this);
    tarifwahl = new QComboBox(this);
    tarifwahl->setObjectName("tarifwahl");
    beschriftung->setBuddy(tarifwahl);
    for (int zone = zoneort; zone <= zonefern; ++zone) {
        Tvergleichstarif t;
        t.zone = zone;
        tarife_.push_back(t);
        tarifwahl->addItem(cp1252zuqstring(std::string(zonentext(zone))) +
                           (zone <= zonefern95 ? " (bis 1995)" : " (1996)"));
    }
    // The book is loaded into a local object, so the list shows the entries as they were when the
    // dialog was built. They count from 1.
    Ttelefonbuch buch;
    buch.buchladen(kontext.pfade.telefonbuchdatei());
    for (int i = 1; i <= buch.anzahl(); ++i) {
        const Tbucheintrag e = buch.eintrag(i);
        Tvergleichstarif t;
        t.eingebaut = false;
        t.tarif = e.tarif();
        tarife_.push_back(t);
        const std::string name = e.protokolltext();
        tarifwahl->addItem("Telefonbuch: " + cp1252zuqstring(name));
    }
    // Box rows count from 0, so this picks the city zone as long as zoneort is 1. It comes before
    // the connect below, because tarifwahlChange needs the table and the labels, which do not
    // exist yet.
    tarifwahl->setCurrentIndex(zonecity - 1);
    schliessen = new QPushButton(QIcon(":/kostometer/icons/beenden.svg"), "&Schließen", this);
    schliessen->setObjectName("schliessen");
    // Push buttons in a QDialog are auto-default, so Return could otherwise close the window while
    // the user is in the tariff box.
    schliessen->setAutoDefault(false);
    oben->addWidget(beschriftung);
    oben->addWidget(tarifwahl, 1);
    oben->addStretch(1);
    oben->addWidget(schliessen);

    vergleichstabelle = new QTableWidget(0, 7, this);
    vergleichstabelle->setObjectName("vergleichstabelle");
    vergleichstabelle->setHorizontalHeaderLabels(
        {"Datum", "Beginn", "Dauer", "Eintrag", "Protokolliert", "Neu", "Differenz"});
    vergleichstabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vergleichstabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    vergleichstabelle->verticalHeader()->hide();
    vergleichstabelle->verticalHeader()->setDefaultSectionSize(vergleichstabelle->fontMetrics().height() + 4);
    vergleichstabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    vergleichstabelle->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    vergleichstabelle->setAlternatingRowColors(true);
    vergleichstabelle->setAccessibleName("Gespräche im Vergleich");
    // One stop of the Tab order; the arrow keys move between the cells.
    vergleichstabelle->setTabKeyNavigation(false);

    ergebnis = new QLabel(this);
    ergebnis->setObjectName("ergebnis");
    ergebnis->setWordWrap(true);
    QFont fett = ergebnis->font();
    fett.setBold(true);
    ergebnis->setFont(fett);
    hinweis = new QLabel(this);
    hinweis->setObjectName("hinweis");
    hinweis->setWordWrap(true);

    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben);
    spalte->addWidget(vergleichstabelle, 1);
    spalte->addWidget(ergebnis);
    spalte->addWidget(hinweis);

    connect(tarifwahl, &QComboBox::currentIndexChanged, this, &Tvergleichsdialog::tarifwahlChange);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
    // The index was set before the connection, so the first comparison needs a direct call.
    tarifwahlChange();
}

void Tvergleichsdialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    if (!ereignis->spontaneous())
        fenstereinpassen(this);
}

void Tvergleichsdialog::tarifwahlChange()
{
    const int wahl = tarifwahl->currentIndex();
    if (wahl < 0 || static_cast<size_t>(wahl) >= tarife_.size())
        return;
    vergleich_ = vergleichen(daten_, tarife_[static_cast<size_t>(wahl)]);
    // setItem needs the row to exist, and it deletes the item it replaces, so a new choice can
    // fill the same rows again.
    vergleichstabelle->setRowCount(static_cast<int>(daten_.anrufe.size()));
    for (size_t i = 0; i < daten_.anrufe.size(); ++i) {
        const Tanruf& a = daten_.anrufe[i];
        const double neu = vergleich_.neu[i];
        const int r = static_cast<int>(i);
        // The day on which the call began: the tariff's band was chosen by it.
        int16_t tag = 0, monat = 0, jahr = 0;
        tagnummerzudatum(anrufstarttag(a), tag, monat, jahr);
        // A copy carries the start day to datumtext, and the logged record keeps its own date.
        Tanruf start = a;
        start.tag = tag;
        start.monat = monat;
        start.jahr = jahr;
        vergleichstabelle->setItem(r, 0, zelle(QString::fromStdString(datumtext(start)), Qt::AlignLeft));
        vergleichstabelle->setItem(r, 1, zelle(uhrzeit(a.beginn), Qt::AlignLeft));
        vergleichstabelle->setItem(r, 2, zelle(uhrzeit(a.dauer)));
        // simplified() turns an entry of blanks into an empty text, so a modem call without a name
        // shows just MODEM.
        QString eintrag = cp1252zuqstring(a.eintrag).simplified();
        if (a.modem)
            eintrag = eintrag.isEmpty() ? QString("MODEM") : "MODEM " + eintrag;
        vergleichstabelle->setItem(r, 3, zelle(eintrag, Qt::AlignLeft));
        vergleichstabelle->setItem(r, 4, zelle(a.kostenbekannt ? dm(a.kosten) : QString("unb.")));
        // A negative new cost marks a call without a price, while 0 is a real price and is shown.
        // In the next column 1.20 logged and 0.90 new give -0.30; that cell stays empty unless
        // both costs are known.
        vergleichstabelle->setItem(r, 5, zelle(neu >= 0 ? dm(neu) : QString("–")));
        vergleichstabelle->setItem(
            r, 6, zelle(neu >= 0 && a.kostenbekannt ? differenztext(neu - a.kosten) : QString()));
    }
    auto gespraeche = [](size_t n) {
        return n == 1 ? QString("1 Gespräch") : QString("%1 Gespräche").arg(n);
    };
    // The first sum stands beside the count of the whole month, the other three figures only cover
    // calls whose logged and new cost are both known, so that the difference compares like with
    // like.
    ergebnis->setText(QString("Mit %1: %2 DM für %3.\nDie %4 mit protokollierten Kosten: "
                              "protokolliert %5 DM, neu %6 DM, Differenz %7 DM.")
                          .arg(tarifwahl->currentText())
                          .arg(dm(vergleich_.neusumme))
                          .arg(gespraeche(daten_.anrufe.size()))
                          .arg(gespraeche(static_cast<size_t>(vergleich_.beidebekannt)))
                          .arg(dm(vergleich_.altbekannt))
                          .arg(dm(vergleich_.neubekannt))
                          .arg(differenztext(vergleich_.differenz())));
    QStringList hinweise;
    if (vergleich_.altunbekannt > 0)
        hinweise << QString("%1 %2 mit unbekannten Kosten protokolliert: nur in der ersten Summe")
                        .arg(vergleich_.altunbekannt)
                        .arg(vergleich_.altunbekannt == 1 ? "Gespräch" : "Gespräche");
    if (vergleich_.nichtberechnet > 0)
        hinweise << QString("%1 ohne Preis in diesem Tarif").arg(vergleich_.nichtberechnet);
    if (vergleich_.nichtlesbar > 0)
        hinweise << QString("%1: ihr Beginn ist unbekannt, sie sind nicht verglichen")
                        .arg(QString::fromStdString(nichtlesbartext(vergleich_.nichtlesbar)));
    hinweis->setText(hinweise.join(".\n"));
    hinweis->setVisible(!hinweise.isEmpty());
}
