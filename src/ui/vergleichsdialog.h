// What the calls of a month would have cost under a tariff the user picks: a zone of the
// built-in tariffs, a phone book entry's own tariff, or another provider (each call to
// its own destination), beside the logged cost.
#pragma once
#include "platform/kontext.h"
#include "calllog/monatsdaten.h"
#include "calllog/vergleich.h"
#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QAbstractTableModel;
class QTableView;

class Tvergleichsdialog : public QDialog {
    Q_OBJECT

public:
    // monat: the month's item text; daten: its records, borrowed for the dialog's life
    // (or kept, when handed over). The phone book is read from the context's folder and
    // only read.
    Tvergleichsdialog(Tkontext& kontext, const QString& monat, const Tmonatsdaten& daten,
                      QWidget* parent = nullptr);
    Tvergleichsdialog(Tkontext& kontext, const QString& monat, Tmonatsdaten&& daten,
                      QWidget* parent = nullptr);

    const Tvergleich& vergleich() const { return vergleich_; }

public slots:
    void tarifwahlChange();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    Tvergleichsdialog(Tkontext& kontext, const QString& monat, std::shared_ptr<const Tmonatsdaten> daten,
                      QWidget* parent);

    std::shared_ptr<const Tmonatsdaten> daten_;
    QAbstractTableModel* modell_;
    std::vector<Ttarif> tarife_;
    // The providers after the tariffs: each call priced by one for its own destination.
    std::vector<Tanbieter> anbieter_;
    Ttelefonbuch buch_;
    Teintragszonen zonen_;
    Tvergleich vergleich_;

    QComboBox* tarifwahl;
    QTableView* vergleichstabelle;
    QLabel* ergebnis;
    QLabel* hinweis;
    QPushButton* schliessen;
};
