// The analysis of a year's calls: month totals as bars with the monthly limit, a table
// per month and per number, and the running month's cost with its estimate.
#pragma once
#include "platform/kontext.h"
#include "calllog/auswertung.h"
#include "calllog/monatsdaten.h"
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Tauswertungsdialog : public QDialog {
    Q_OBJECT

public:
    // monate: the month files as the viewer lists them; jahr: the year shown first (one
    // of theirs, else the newest); grenze: the monthly limit in DM, 0 for none.
    Tauswertungsdialog(Tkontext& kontext, std::vector<Tmonat> monate, int jahr, double grenze,
                       QWidget* parent = nullptr);

    using Tdateiwahl = std::function<QString(const QString& titel, const QString& name,
                                             const QString& filter)>;
    void setzdateiwahl(Tdateiwahl wahl) { dateiwahl_ = std::move(wahl); }

    const Tjahresauswertung& auswertung() const { return auswertung_; }
    // The chart as a PNG file; false after telling the user why not.
    bool diagrammspeichern(const std::filesystem::path& ziel);

public slots:
    void jahreChange();
    void pngClick();

protected:
    void showEvent(QShowEvent* ereignis) override;
    // A theme changed while the window is open: the chart takes its new colours.
    void changeEvent(QEvent* ereignis) override;

private:
    void tabellenfuellen();
    void diagrammzeichnen();

    Tkontext& kontext_;
    std::vector<Tmonat> monate_;
    double grenze_;
    Tjahresauswertung auswertung_;
    Tdateiwahl dateiwahl_;

    QComboBox* jahre;
    QLabel* laufend;
    QLabel* hinweis;
    QChartView* diagramm = nullptr;
    QTableWidget* monatstabelle;
    QTableWidget* nummerntabelle;
    QPushButton* pngknopf;
    QPushButton* schliessen;
};
