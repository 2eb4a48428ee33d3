// The log viewer: picks a month file, shows its lines in sortable columns under a fixed
// header, filters and sums them, prints them, and opens the analysis, the export and
// the comparison under another tariff.
#pragma once
#include "anwendung/protokolle.h"
#include "platform/kontext.h"
#include "ui/speicherort.h"
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Tprotokollmodell;

class Tprotokolldialog : public QDialog {
    Q_OBJECT

public:
    // The month files are the application's; a call it logs while the viewer is open joins
    // the month shown (or its month joins the list) at once.
    Tprotokolldialog(Tkontext& kontext, Tanwendung& anwendung, QWidget* parent = nullptr);

    // The columns of the list and the header; sortable by a click on the header.
    enum Spalte { spaltedatum = ::spaltedatum, spaltebeginn = ::spaltebeginn, spalteende = ::spalteende,
                  spaltedauer = ::spaltedauer, spaltekosten = ::spaltekosten, spaltegesamt = ::spaltegesamt,
                  spalteeintrag = ::spalteeintrag, spalteanbieter = ::spalteanbieter, spaltenzahl = ::protokollspalten };
    enum class Exportart { monatcsv, monathtml, jahrcsv, jahrhtml };

    // Asks where a file goes: title, proposed path; the chosen path or empty. Tests
    // answer it themselves; the program asks with a file dialog.
    using Tdateiwahl = std::function<QString(const QString& titel, const QString& vorschlag,
                                             const QString& filter)>;
    void setzdateiwahl(Tdateiwahl wahl) { dateiwahl_ = std::move(wahl); }
    // Where the save dialogs start; the viewer keeps its own for the run without one.
    void setzspeicherorte(Tspeicherorte* orte) { speicherorte_ = orte ? orte : &eigeneorte_; }

    // The records of the month shown and the rows that show them.
    const Tmonatsdaten& monatsdaten() const;
    // The list's model: the month's lines, their order, the filter and the sums.
    const Tprotokollmodell& modell() const { return *modell_; }
    // Writes the month or its year to a file, or says why not after telling the user.
    Tergebnis exportieren(Exportart art, const std::filesystem::path& ziel);
    // Asks where the export goes, writes it and says where it went.
    void exportwaehlen(Exportart art);

public slots:
    void FormShow();
    void FormHide();
    void protokolleChange();
    void druckmonatClick();
    void sortieren(int spalte, Qt::SortOrder richtung);
    void filterChange();
    void auswahlChange();
    void auswertungClick();
    void exportClick();
    void vergleichClick();
    // The selected rows to the clipboard, tab-separated (Ctrl+C).
    void kopierenClick();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;

private:
    // The window's parts, made by the constructor in this order.
    void listeanlegen();
    void knoepfeanlegen();
    void anordnen();
    void verbinden();
    void fehlermelden(const QString& text);
    void summezeigen();
    QString dateiwaehlen(const QString& titel, const QString& name, const QString& filter);
    const Tmonat* aktuellermonat() const;
    // The month files listed anew; the month of behalten stays chosen when it is there.
    void monatefuellen(const std::filesystem::path& behalten);
    void protokollgeschrieben();

    Tkontext& kontext_;
    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    QFrame* aussenrahmen;
    QFrame* innenrahmen;
    QFrame* listenschatten;
    QComboBox* protokolle;
    QTableView* protokollliste;
    QHeaderView* kopf;
    QLabel* leerhinweis;
    QLabel* summe;
    QLabel* filterbeschriftung;
    QLineEdit* filter;
    QPushButton* druckmonat;
    QPushButton* OKBtn;
    QPushButton* auswertungknopf;
    QPushButton* exportknopf;
    QPushButton* vergleichknopf;

    Tprotokollmodell* modell_;
    std::vector<Tmonat> monate_;
    Tdateiwahl dateiwahl_;
    Tspeicherorte eigeneorte_;
    Tspeicherorte* speicherorte_ = &eigeneorte_;
};
