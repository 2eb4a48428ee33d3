// "Wann ist es billig?": a week map of what a call of one length costs at every half hour,
// the cheapest starts from now, and every destination ranked at one moment. The numbers
// come from the application (anwendung/woche.h); this window only paints them.
#pragma once
#include "util/ergebnis.h"
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "anwendung/woche.h"
#include "ui/zugang.h"

class QBoxLayout;
class QFontMetrics;
class QPainter;
class QHBoxLayout;
class QComboBox;
class QDateEdit;
class QScrollArea;
class Tspeicherorte;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The colour of the frame around the present half hour on the map's cells.
inline const QColor jetztrahmenfarbe{0, 70, 200};
// The colours of what stands on the window's own background, from its palette: the
// holidays' names, the legend's cheapest mark and present frame stay visible on a dark one.
QColor feiertagsfarbe(const QPalette& palette);
QColor legendenrahmenfarbe(const QPalette& palette);

// The map itself: a column per day, a row per half hour, coloured by amount on a
// sequential scale (light is cheap), with a legend below. A cell is (day, half hour).
class Tkartenfeld : public QWidget, public Tzellenquelle {
    Q_OBJECT
public:
    using Tplatz = std::pair<int, int>;
    explicit Tkartenfeld(QWidget* parent = nullptr);
    void setzen(const Tkostenkarte& karte, std::optional<Tplatz> jetzt);
    const Tkostenkarte& karte() const { return karte_; }
    std::optional<Tplatz> jetztzelle() const { return jetzt_; }
    // Equal amounts get equal colours; the cheapest the lightest.
    QColor farbe(Tbetrag kosten) const;
    QRect zellenrechteck(int tag, int halbstunde) const;
    // "Do 24.12. 14:30: 0.36 DM", with the holiday and the clock's changes; UI text.
    QString zellentext(int tag, int halbstunde) const;
    // What a screen reader says: a cell by what is its own ("0,36 DM, am billigsten,
    // jetzt"), its day ("Do 24.12., 1. Weihnachtstag") and its half hour ("14:30") as headers.
    QString sprechtext(int tag, int halbstunde) const;
    QString tagname(int tag) const;
    QString halbstundenname(int halbstunde) const;
    // For a screen reader, a row per half hour and a column per day, as drawn, after a
    // column of the times at the left edge: a row read whole starts with its time.
    int zeilenzahl() const override { return halbstunden; }
    int spaltenzahl() const override { return kartentage + 1; }
    QString zellenname(int zeile, int spalte) const override;
    QString zeilenkopf(int zeile) const override { return halbstundenname(zeile); }
    QString spaltenkopf(int spalte) const override;
    QRect zellenort(int zeile, int spalte) const override;
    QPoint aktuellezelle() const override { return {gewaehlt_.first + 1, gewaehlt_.second}; }
    QPoint zelleam(QPoint ort) const override;
    bool waehlbar(int, int spalte) const override { return spalte > 0; }
    std::optional<Tplatz> zelleunter(QPoint punkt) const;
    // The cell the keyboard stands on: the present half hour until the user moves.
    Tplatz gewaehlt() const { return gewaehlt_; }
    void waehlen(Tplatz platz);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void kopfmalen(QPainter& p);
    void zellenmalen(QPainter& p);
    void legendemalen(QPainter& p, const QFontMetrics& fm);
    std::vector<Tbetrag> legendenbetraege() const;
    // What a cell holds, with its amount for the eye (a point) or for the ear (a comma).
    QString inhalt(int tag, int halbstunde, bool fuersohr) const;
    static QColor skalafarbe(double t);  // 0 the cheapest, 1 the dearest
    Tkostenkarte karte_;
    std::vector<Tbetrag> betraege_;  // the map's distinct amounts, ascending
    std::optional<Tplatz> jetzt_;
    Tplatz gewaehlt_{0, 0};
    bool bewegt_ = false;  // the user moved the cursor
};

class Twochenkarte : public QWidget {
    Q_OBJECT
public:
    // The destinations are the application's zones and phone book entries, also as the book
    // changes while the window is open; the providers in force and the zones of entries
    // they need show a destination by one and join the ranking and the cheapest start. The
    // map's own duration is the one kept from the last run (one that reads as no time
    // gives 5:00), and each one typed is kept for the next.
    explicit Twochenkarte(Tanwendung& anwendung, QWidget* parent = nullptr);
    // Where the save dialogs start; the window keeps its own for the run without one.
    void setzspeicherorte(Tspeicherorte* orte);
    // The picture the PNG holds: the map under a title of destination, duration and week.
    QImage bild() const;

    using Tdateiwahl = std::function<QString(const QString& titel, const QString& vorschlag, const QString& filter)>;
    void setzdateiwahl(Tdateiwahl wahl) { dateiwahl_ = std::move(wahl); }
    Tkartenfeld* kartenfeld() const { return karte; }
    // The destinations of the chooser: the zones, then the entries.
    const std::vector<Twahltarif>& ziele() const { return ziele_; }
    // The tariffs of the destination chosen: its own, then its providers'.
    const std::vector<Twahltarif>& zieltarife() const { return zieltarife_; }

public slots:
    void anzeigeaktualisieren();
    void ranglisteaktualisieren();
    void jetztClick();
    void pngClick();
    void csvClick();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    // The window's parts: the row above the map, the part beside it, the signals.
    QHBoxLayout* kopfanlegen();
    void rechtsteilanlegen();
    void verbinden();
    QString dateifragen(const QString& titel, const QString& name, const QString& filter);
    // The bytes into the file, or why not (told to the user in a message).
    Tergebnis speichern(const QString& datei, const Twert<std::string>& bytes);
    // Beside the map while the window is wide enough for both, else below it.
    void umbrechen();
    Tdauer laenge() const;
    void zielefuellen();
    void anbieterfuellen();
    // The map's tariff: the destination's own, or the chosen provider's for it; none when
    // that provider does not price it.
    std::optional<Ttarif> kartentarif() const;
    QString zielname() const;

    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    std::vector<Twahltarif> ziele_;
    std::vector<Twahltarif> rangziele_;  // as the ranking breaks ties: the entries, then the zones
    std::vector<Twahltarif> zieltarife_;
    Tdateiwahl dateiwahl_;

    QLineEdit* dauer = nullptr;
    QComboBox* ziel = nullptr;
    QComboBox* anbieterwahl = nullptr;
    QDateEdit* woche = nullptr;
    Tkartenfeld* karte = nullptr;
    QLabel* billigstertag = nullptr;
    QLabel* billigsterwoche = nullptr;
    QDateTimeEdit* zeitpunkt = nullptr;
    QPushButton* jetzt = nullptr;
    QTableWidget* rangliste = nullptr;
    QPushButton* png = nullptr;
    QPushButton* csv = nullptr;
    QPushButton* schliessen = nullptr;
    QScrollArea* rollbereich = nullptr;
    QBoxLayout* mitte = nullptr;
    QWidget* rechtsteil = nullptr;
    std::unique_ptr<Tspeicherorte> eigeneorte_;
    Tspeicherorte* speicherorte_ = nullptr;
};

// Opens the window, or brings it up again; it lives as long as eltern. orte: where its
// save dialogs start.
Twochenkarte* wochenkarteoeffnen(QWidget* eltern, Tanwendung& anwendung, Tspeicherorte* orte);
