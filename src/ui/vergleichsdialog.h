// What the calls of a month would have cost under a tariff the user picks: a zone of the
// built-in tariffs, a phone book entry's own tariff, or another provider (each call to
// its own destination), beside the logged cost.
#pragma once
#include "anwendung/protokolle.h"
#include <QDialog>
#include <QString>
#include <filesystem>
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
    // monat: the month's item text; daten: its records as read from datei. The tariffs to
    // choose are the application's phone book entries and providers, also as they change
    // while the dialog is open, and a call logged into datei meanwhile joins the comparison.
    // Borrowed records are the owner's for the dialog's life: the owner (the viewer, which
    // observed the log before the dialog began to) reads them anew first.
    Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, const Tmonatsdaten& daten,
                      std::filesystem::path datei, QWidget* parent = nullptr);
    // Records handed over are read anew from datei by the dialog; none: never.
    Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, Tmonatsdaten&& daten,
                      std::filesystem::path datei = {}, QWidget* parent = nullptr);

    const Tvergleich& vergleich() const { return vergleich_; }

public slots:
    void tarifwahlChange();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    Tvergleichsdialog(Tanwendung& anwendung, const QString& monat, std::shared_ptr<Tmonatsdaten> eigene,
                      const Tmonatsdaten& daten, std::filesystem::path datei, QWidget* parent);
    // The tariffs to choose anew; the choice stays on its text when it is still there.
    void tarifefuellen();
    void protokollgeschrieben();

    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    std::shared_ptr<Tmonatsdaten> eigene_;  // the records handed over; null for borrowed ones
    const Tmonatsdaten& daten_;
    std::filesystem::path datei_;
    QAbstractTableModel* modell_;
    // The zones, then the phone book's entries; the providers after them, each call priced
    // by one for its own destination.
    std::vector<Ttarif> tarife_;
    Tvergleich vergleich_;

    QComboBox* tarifwahl;
    QTableView* vergleichstabelle;
    QLabel* ergebnis;
    QLabel* hinweis;
    QPushButton* schliessen;
};
