// "Anbieter": the providers imported, each with its prefix, destinations, block rule and
// fee, and the prices of the one chosen by day kind, time and validity; a price list
// imported through a file dialog, a provider deleted, and the errors of an import that
// kept nothing. What it shows comes from the application; it keeps no state of its own.
#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "anwendung/anwendung.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class Tanbieterfenster : public QDialog {
    Q_OBJECT
public:
    explicit Tanbieterfenster(Tanwendung& anwendung, QWidget* parent = nullptr);

    // The file dialog's choice; a test hands in its own. Empty for none chosen.
    using Tdateiwahl = std::function<QString(QWidget* eltern, const QString& titel, const QString& filter)>;
    void setzdateiwahl(Tdateiwahl wahl) { dateiwahl_ = std::move(wahl); }
    // The list made anew when the providers changed; it observes them, so also a list
    // imported elsewhere shows at once.
    void auffrischen();
    // Imports the file: its providers join those in force, or its errors are shown.
    void einlesen(const QString& datei);

public slots:
    void einlesenClick();
    void loeschenClick();
    void auswahlChange();

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void fehlerzeigen(const QString& kopf, const QStringList& fehler);

    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    Tdateiwahl dateiwahl_;
    uint64_t gezeigt_ = 0;
    bool gefuellt_ = false;

    QTableWidget* anbieterliste = nullptr;
    QTableWidget* preisliste = nullptr;
    QLabel* meldung = nullptr;
    QLabel* fehlerkopf = nullptr;
    QListWidget* fehlerliste = nullptr;
    QPushButton* einlesenknopf = nullptr;
    QPushButton* loeschenknopf = nullptr;
    QPushButton* schliessen = nullptr;
};
