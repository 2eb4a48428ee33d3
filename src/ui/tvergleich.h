// What the calls of a month would have cost under a tariff the user picks: a zone of the
// built-in tariffs or a phone book entry's own tariff, beside the logged cost.
#pragma once
#include "platform/kontext.h"
#include "calllog/monatsdaten.h"
#include "calllog/vergleich.h"
#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Tvergleichsdialog : public QDialog {
    Q_OBJECT

public:
    // monat: the month's item text; daten: its records. The phone book is read from the
    // context's folder and only read.
    Tvergleichsdialog(Tkontext& kontext, const QString& monat, Tmonatsdaten daten,
                      QWidget* parent = nullptr);

    const Tvergleich& vergleich() const { return vergleich_; }

public slots:
    void tarifwahlChange();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    Tmonatsdaten daten_;
    std::vector<Tvergleichstarif> tarife_;
    Tvergleich vergleich_;

    QComboBox* tarifwahl;
    QTableWidget* vergleichstabelle;
    QLabel* ergebnis;
    QLabel* hinweis;
    QPushButton* schliessen;
};
