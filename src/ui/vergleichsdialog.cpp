/*
 * Compares a month's logged calls with what they would cost under a zone tariff, a phone book
 * entry's tariff or a provider, and recalculates while the dialog is open. The box lists the
 * tariffs first and the providers after them; tarifwahlChange turns the chosen row into a call of
 * vergleichen, stores the result in vergleich_ and resets the table model. That model copies
 * nothing: it reads the calls and the result by reference whenever the view asks. Notices from the
 * application arrive through one callback, which either refills the box or handles a newly written
 * log before the figures are made again.
 */
#include "ui/vergleichsdialog.h"
#include "ui/symbol.h"
#include "platform/qtext.h"
#include "anwendung/protokolle.h"
#include "anwendung/telefonbuch.h"
#include "anwendung/tarife.h"
#include "ui/fensterplatz.h"
#include "ui/zugang.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <algorithm>
#include <QVBoxLayout>

namespace {

QString dm(Tbetrag wert)
{
    return QString::fromStdString(betragtext(wert, Tbetragsart::komma));
}

// The sign is decided on whole Pfennige, so a rise that does not amount to one gets no plus.
QString differenztext(Tbetrag wert)
{
    const QString t = dm(wert);
    return wert.ganzepfennig() > 0 ? "+" + t : t;
}

QString uhrzeit(int32_t sekunden)
{
    return QString::fromStdString(sekundentext(sekunden));
}

// The order must match the column cases in data(), and the count of 7 is repeated in columnCount
// and headerData.
const char* const spaltentitel[] = {"Datum", "Beginn", "Dauer", "Eintrag", "Protokolliert", "Neu", "Differenz"};

// The month's calls beside their new cost; the texts are made when the table asks for them.
class Tvergleichsmodell : public QAbstractTableModel {
public:
    // Both objects are kept as references, so they must stay in place while the model is in use;
    // new results are assigned into them, followed by neu().
    Tvergleichsmodell(const Tmonatsdaten& daten, const Tvergleich& vergleich, QObject* eltern)
        : QAbstractTableModel(eltern), daten_(daten), vergleich_(vergleich) {}

    // A valid parent means a cell, and the cells of a flat table have no children. Taking the
    // smaller size keeps data() in range of both vectors: before the first comparison neu is
    // empty, so 30 calls give 0 rows.
    int rowCount(const QModelIndex& eltern = {}) const override
    {
        return eltern.isValid() ? 0 : static_cast<int>(std::min(daten_.anrufe.size(), vergleich_.neu.size()));
    }
    int columnCount(const QModelIndex& eltern = {}) const override { return eltern.isValid() ? 0 : 7; }
    QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle) const override
    {
        if (richtung == Qt::Horizontal && rolle == Qt::DisplayRole && abschnitt >= 0 && abschnitt < 7)
            return QString::fromUtf8(spaltentitel[abschnitt]);
        return QAbstractTableModel::headerData(abschnitt, richtung, rolle);
    }
    QVariant data(const QModelIndex& index, int rolle) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (rolle == Qt::TextAlignmentRole)
            return QVariant::fromValue(
                (index.column() == 0 || index.column() == 1 || index.column() == 3 ? Qt::AlignLeft : Qt::AlignRight) |
                Qt::AlignVCenter);
        if (rolle != Qt::DisplayRole)
            return {};
        const Tanruf& a = daten_.anrufe[static_cast<size_t>(index.row())];
        const std::optional<Tbetrag>& neu = vergleich_.neu[static_cast<size_t>(index.row())];
        switch (index.column()) {
        case 0: {
            // The day on which the call began: the tariff's band was chosen by it.
            Tanruf start = a;
            tagnummerzudatum(anrufstarttag(a), start.tag, start.monat, start.jahr);
            return QString::fromStdString(datumtext(start));
        }
        case 1: return uhrzeit(a.beginn);
        case 2: return uhrzeit(a.dauer);
        case 3: {
            QString eintrag = utf8zuqstring(a.eintrag).simplified();
            if (a.modem)
                eintrag = eintrag.isEmpty() ? QString("MODEM") : "MODEM " + eintrag;
            return eintrag;
        }
        case 4: return a.kostenbekannt ? dm(a.kosten) : QString("unb.");
        // An empty optional means no price; a price of zero is still shown as an amount.
        case 5: return neu ? dm(*neu) : QString("–");
        default: return neu && a.kostenbekannt ? differenztext(*neu - a.kosten) : QString();
        }
    }
    void neu()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const Tmonatsdaten& daten_;
    const Tvergleich& vergleich_;
};

}  // namespace

// Borrows the caller's month, which must outlive the dialog. The null pointer tells the
// constructor it delegates to that the dialog has no copy of its own.
Tvergleichsdialog::Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, const Tmonatsdaten& daten,
                                     std::filesystem::path datei, QWidget* parent)
    : Tvergleichsdialog(anwendung, monat, nullptr, daten, std::move(datei), parent)
{
}

// Takes over a month the caller gives away. The {} only fills the daten parameter: it is a
// temporary that ends with this call and is not used, because eigene is set.
Tvergleichsdialog::Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, Tmonatsdaten&& daten,
                                     std::filesystem::path datei, QWidget* parent)
    : Tvergleichsdialog(anwendung, monat, std::make_shared<Tmonatsdaten>(std::move(daten)), {}, std::move(datei), parent)
{
}

// daten_ is chosen by looking at eigene_, so eigene_ must be declared before daten_ in the class,
// whatever the order written here. The parameter eigene cannot be tested instead, as it has been
// moved from by then.
Tvergleichsdialog::Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, std::shared_ptr<Tmonatsdaten> eigene,
                                     const Tmonatsdaten& daten, std::filesystem::path datei, QWidget* parent)
    : QDialog(parent), anwendung_(anwendung), eigene_(std::move(eigene)), daten_(eigene_ ? *eigene_ : daten),
      datei_(std::move(datei))
{
    setObjectName("vergleichsdialog");
    zugangeinrichten();
    setWindowTitle("Was hätte es gekostet? – " + monat);
    setWindowIcon(symbol("protokoll"));
    resize(820, 520);

    auto* oben = new QHBoxLayout;
    auto* beschriftung = new QLabel("&Tarif:", this);
    tarifwahl = new QComboBox(this);
    tarifwahl->setObjectName("tarifwahl");
    beschriftung->setBuddy(tarifwahl);
    tarifefuellen();
    // The first fill leaves the choice to the constructor. The number of the city zone minus 1 is
    // its box row as long as the zones come first and count from 1.
    tarifwahl->setCurrentIndex(static_cast<int>(Ttarifzone::city) - 1);
    schliessen = new QPushButton(symbol("beenden"), "&Schließen", this);
    schliessen->setObjectName("schliessen");
    schliessen->setAutoDefault(false);
    oben->addWidget(beschriftung);
    oben->addWidget(tarifwahl, 1);
    oben->addStretch(1);
    oben->addWidget(schliessen);

    modell_ = new Tvergleichsmodell(daten_, vergleich_, this);
    vergleichstabelle = new QTableView(this);
    vergleichstabelle->setObjectName("vergleichstabelle");
    // The header has no sections until a model is set, so this must precede the resize mode of
    // column 3.
    vergleichstabelle->setModel(modell_);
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
    // The callback captures this, so the registration held in beobachtung_ must end no later than
    // the dialog.
    beobachtung_ = anwendung_.beobachten(
        {Taenderung::telefonbuch, Taenderung::anbieter, Taenderung::protokoll}, [this](Taenderung art) {
            if (art == Taenderung::protokoll) {
                protokollgeschrieben();
                return;
            }
            // Clearing and refilling the box changes its index, and each signal would start a
            // comparison with a half-filled list. The direct call below is no signal, so it still
            // runs, once.
            const QSignalBlocker sperre(tarifwahl);
            tarifefuellen();
            tarifwahlChange();
        });
    tarifwahlChange();
}

void Tvergleichsdialog::protokollgeschrieben()
{
    // Only the month compared matters.
    if (datei_.empty() || anwendung_.letzteprotokolldatei() != datei_)
        return;
    // Only a month held by the dialog itself is read again; a borrowed one is the caller's to
    // update. If reading fails, the old calls and figures stay.
    if (eigene_) {
        const Twert<std::string> inhalt = monatsdateilesen(datei_);
        if (!inhalt)
            return;
        *eigene_ = monatsdatenlesen(*inhalt);
    }
    tarifwahlChange();
}

void Tvergleichsdialog::tarifefuellen()
{
    // Text and index are saved before clear() empties the box. The index tells a first fill, -1,
    // from a refill.
    const QString alt = tarifwahl->currentText();
    const int altindex = tarifwahl->currentIndex();
    tarifwahl->clear();
    tarife_.clear();
    // The zones of both tariffs in the grid's order, then the phone book's entries.
    for (Twahltarif& t : zonentarife()) {
        tarifwahl->addItem(utf8zuqstring(t.name));
        tarife_.push_back(std::move(t.tarif));
    }
    const Ttelefonbuch& buch = anwendung_.telefonbuch();
    for (int i = 1; i <= buch.anzahl(); ++i) {
        const Tbucheintrag e = buch.eintrag(i);
        tarife_.push_back(e.tarif());
        tarifwahl->addItem("Telefonbuch: " + utf8zuqstring(e.protokolltext()));
    }
    // Providers get a box row but no place in tarife_, so the rows from tarife_.size() on belong
    // to them: with 12 tariffs, row 14 is anbieter[2].
    for (const Tanbieter& a : anwendung_.anbieter())
        tarifwahl->addItem("Anbieter: " + utf8zuqstring(anbietertext(a)));
    if (altindex >= 0) {
        // The text is looked up because entries may have moved; a renamed or deleted one falls
        // back to the city zone.
        const int wieder = tarifwahl->findText(alt);
        tarifwahl->setCurrentIndex(wieder >= 0 ? wieder : static_cast<int>(Ttarifzone::city) - 1);
    }
}

void Tvergleichsdialog::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Spontaneous show events come from the window system, for example after minimising; the
    // window is not fitted again then.
    if (!ereignis->spontaneous())
        fenstereinpassen(this);
}

void Tvergleichsdialog::tarifwahlChange()
{
    const int wahl = tarifwahl->currentIndex();
    const std::vector<Tanbieter>& anbieter = anwendung_.anbieter();
    if (wahl < 0 || static_cast<size_t>(wahl) >= tarife_.size() + anbieter.size())
        return;
    const size_t i = static_cast<size_t>(wahl);
    vergleich_ = i < tarife_.size() ? vergleichen(daten_, tarife_[i])
                                    : vergleichen(daten_, anbieter[i - tarife_.size()], anwendung_.telefonbuch(),
                                                  anwendung_.eintragszonen());
    static_cast<Tvergleichsmodell*>(modell_)->neu();
    auto gespraeche = [](size_t n) {
        return n == 1 ? QString("1 Gespräch") : QString("%1 Gespräche").arg(n);
    };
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
        hinweise << QString(i < tarife_.size() ? "%1 ohne Preis in diesem Tarif"
                                               : "%1 ohne Preis bei diesem Anbieter (ein Ziel, das er nicht führt, "
                                                 "oder ein Eintrag ohne bekannte Zone)")
                        .arg(vergleich_.nichtberechnet);
    if (vergleich_.nichtlesbar > 0)
        hinweise << QString("%1: ihr Beginn ist unbekannt, sie sind nicht verglichen")
                        .arg(QString::fromStdString(nichtlesbartext(vergleich_.nichtlesbar)));
    // The separator puts a full stop between hints, and without hints the label is hidden so that
    // it takes no room in the layout.
    hinweis->setText(hinweise.join(".\n"));
    hinweis->setVisible(!hinweise.isEmpty());
}
