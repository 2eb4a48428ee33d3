// The analysis of a year's calls: month totals as bars with the monthly limit, a table
// per month and per number, and the running month's cost with its estimate.
#pragma once
#include "anwendung/protokolle.h"
#include <QDialog>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class Tauswertungsdialog : public QDialog {
    Q_OBJECT

public:
    // The application's month files and its monthly limit; jahr: the year shown first (one
    // of theirs, else the newest). The months of a year are read on a thread of their own,
    // with a progress bar and a cancel button, while the window and the meter behind it go
    // on; a call logged meanwhile into the year shown reads it anew, and the limit drawn
    // follows the setting.
    Tauswertungsdialog(Tanwendung& anwendung, int jahr, QWidget* parent = nullptr);
    ~Tauswertungsdialog() override;

    using Tdateiwahl = std::function<QString(const QString& titel, const QString& name,
                                             const QString& filter)>;
    void setzdateiwahl(Tdateiwahl wahl) { dateiwahl_ = std::move(wahl); }

    // What is shown: the year read last.
    const Tjahresauswertung& auswertung() const { return auswertung_; }
    // True while a year's months are being read.
    bool liest() const { return lauf_ != nullptr; }
    // The chart as a PNG file, or why not after telling the user.
    Tergebnis diagrammspeichern(const std::filesystem::path& ziel);

public slots:
    void jahreChange();
    void pngClick();
    // Stops the reading: the year shown before stays, and without one the window closes.
    void abbrechenClick();
    void done(int ergebnis) override;

protected:
    void showEvent(QShowEvent* ereignis) override;
    // A theme changed while the window is open: the chart takes its new colours.
    void changeEvent(QEvent* ereignis) override;

private:
    // One reading, shared by the window and its thread: the window asks it to stop; the
    // thread tells how far it is and leaves its result, then calls lesermeldung (once
    // for any number of news that came meanwhile).
    struct Tleselauf {
        std::atomic<bool> abbrechen = false;
        std::atomic<int> promille = 0;
        std::atomic<bool> fertig = false;
        std::atomic<bool> gemeldet = false;  // a call of lesermeldung is on its way
        // Written by the thread before fertig, read by the window after the join.
        std::optional<Tjahresauswertung> auswertung;
        std::vector<std::filesystem::path> nichtgelesen;
    };
    void lesezeileanlegen();
    void tabellenanlegen();
    void lesenbeginnen(int jahr);
    void lesenbeenden();
    // The thread's news on the window's thread: the progress, or the year read.
    Q_INVOKABLE void lesermeldung();
    void jahrzeigen();
    void tabellenfuellen();
    void diagrammzeichnen();
    void jahrefuellen(int jahr);
    void geaendert(Taenderung art);

    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    std::vector<Tmonat> monate_;
    double grenze_;
    Tjahresauswertung auswertung_;
    std::vector<std::filesystem::path> nichtgelesen_;
    bool gezeigt_ = false;  // a year has been read and is shown
    Tdateiwahl dateiwahl_;
    // The reading under way: its thread and what it is asked.
    std::shared_ptr<Tleselauf> lauf_;
    std::thread leser_;

    QComboBox* jahre;
    QLabel* laufend;
    QLabel* hinweis;
    QWidget* lesezeile;
    QLabel* lesetext;
    QProgressBar* fortschritt;
    QPushButton* abbrechen;
    QChartView* diagramm = nullptr;
    QTableWidget* monatstabelle;
    QTableWidget* nummerntabelle;
    QTableWidget* anbietertabelle;
    QPushButton* pngknopf;
    QPushButton* schliessen;
};
