// What a screen reader learns from the windows: names, roles, values and the events it
// announces. The windows' controls are found by their objectName, so the windows need no
// more than one call each.
#pragma once
#include <QPoint>
#include <QRect>
#include <QString>

class QProgressBar;
class QTableWidget;
class QWidget;

// Puts the program's interfaces for assistive tools in place; every window calls it (or
// one of the calls below) as it is built, after the application exists.
void zugangeinrichten();

// An amount as German speech reads it: "0.36" becomes "0,36 DM"; empty stays empty.
QString sprechbetrag(const QString& betrag);
// A shown duration in words: "1:18" becomes "1 Minute 18 Sekunden", "0:05" "5 Sekunden";
// a text that is no duration stays as it is.
QString sprechdauer(const QString& dauer);
// A window title as the ear takes it: a leading duration in words, amounts with a comma.
QString sprechtitel(const QString& titel);
// A hint's text for the ear: its line marks joined into one line ("Protokoll-@liste"
// becomes "Protokollliste", other marks a blank).
QString sprechhinweis(const QString& hinweis, QChar trenner);

// Tells a screen reader a short text now, wherever the focus is: a notification of the
// window (the way Orca speaks a change it does not follow itself). Nothing when no
// assistive tool listens.
void ansagen(QWidget* fenster, const QString& text);
// The call for the ear, given after every repaint of the main window: its start, each new
// cost while it runs and its end with length and cost are told once each.
void gespraechmelden(QWidget* form, bool laeuft, const QString& dauer, const QString& kosten);
// Tells assistive tools the main window's cost field when its text changed since it was
// told last; the window calls it whenever it has painted the cost.
void kostenmelden(QWidget* form);
// Sets the unit gauge without telling assistive tools: the cost is told instead.
void zeigersetzen(QProgressBar* zeiger, int wert);

// A top-level window of the program: a frame named by its title.
void fensterzugang(QWidget* fenster);

// The main window: a frame; the cost a read-only text "Kosten" labelled by "Kosten:" in the
// Tab order, whose changes are announced once per new text; the gauge in per cent; the
// watch's check box says the lamp's state; the grid a table with the zones and bands as
// headers; Shift+F10 opens the context menu as the Menu key does.
// Every line edit of the program reads its whole text (one interface for all), and says
// nothing while it is hidden; every drop-down list is named by its label and says its
// current text as its value.
void tarifformzugang(QWidget* form);

// The comparison grid (row 0 the zones, column 0 the bands, column 1 the marker of the
// bands in force): headers follow the cells' texts, a cell is named by its amount (and
// "gilt jetzt" in a band in force), the focus follows the selected cell, and a changed
// amount of the focused cell is announced.
void gitterzugang(QTableWidget* gitter);

// A chart: one object named and described by the widget's own accessible name and
// description (its text alternative), without the drawing's inner parts.
void diagrammzugang(QWidget* diagramm);

// A label that screen readers find for a control whose name Qt takes from its value (a
// list box on Linux); it is not drawn.
void sprechbeschriftung(QWidget* feld, const QString& text);

// Shift+F10 sends the focused control of the window the keyboard's context menu request.
void kontextmenuetaste(QWidget* fenster);

// What a widget that draws a table of its own (the week map) tells a screen reader: rows
// and columns with their headers, the cells' names and places, the cell it stands on.
class Tzellenquelle {
public:
    virtual ~Tzellenquelle() = default;
    virtual int zeilenzahl() const = 0;
    virtual int spaltenzahl() const = 0;
    virtual QString zellenname(int zeile, int spalte) const = 0;
    virtual QString zeilenkopf(int zeile) const = 0;
    virtual QString spaltenkopf(int spalte) const = 0;
    virtual QRect zellenort(int zeile, int spalte) const = 0;  // in the widget
    virtual QPoint aktuellezelle() const = 0;                  // x the column, y the row
    virtual QPoint zelleam(QPoint ort) const = 0;              // (-1, -1) for none
    virtual bool waehlbar(int zeile, int spalte) const = 0;     // a cell the cursor can stand on
};

// The widget (a Tzellenquelle) as a table for assistive tools; its focus is on its cell.
void zellentabelle(QWidget* widget);
// Tells assistive tools that the widget's current cell has the focus now.
void zellemelden(QWidget* widget);
