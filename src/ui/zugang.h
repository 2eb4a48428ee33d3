// What a screen reader learns from the windows: names, roles, values and the events it
// announces. The windows' controls are found by their objectName, so the windows need no
// more than one call each.
#pragma once
#include <QString>

class QTableWidget;
class QWidget;

// An amount as German speech reads it: "0.36" becomes "0,36 DM"; empty stays empty.
QString sprechbetrag(const QString& betrag);

// The main window: a frame; the cost a read-only text "Kosten" labelled by "Kosten:" whose
// changes are announced once per new text; the gauge in per cent; the lamps named by their
// state; the duration read-only while a call runs; the grid a table with the zones and
// bands as headers; Shift+F10 opens the context menu as the Menu key does.
void tarifformzugang(QWidget* form);

// The comparison grid (row 0 the zones, column 0 the bands, column 1 the marker of the
// bands in force): headers and cell names follow the cells' texts, the focus follows the
// selected cell, and a changed amount of the focused cell is announced.
void gitterzugang(QTableWidget* gitter);

// A chart: one object named and described by the widget's own accessible name and
// description (its text alternative), without the drawing's inner parts.
void diagrammzugang(QWidget* diagramm);

// A label that screen readers find for a control whose name Qt takes from its value (a
// list box on Linux); it is not drawn.
void sprechbeschriftung(QWidget* feld, const QString& text);

// Shift+F10 sends the focused control of the window the keyboard's context menu request.
void kontextmenuetaste(QWidget* fenster);
