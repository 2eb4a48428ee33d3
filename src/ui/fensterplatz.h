// Windows open inside the screen's available area, not below its edge.
#pragma once
#include <QRect>

class QWidget;

// Where a window's frame goes: moved the least so that it lies inside the available
// area; in a direction in which it is larger than the area, at the area's left or top edge.
QRect fensterplatz(const QRect& verfuegbar, const QRect& rahmen);

// Where the main window opens: its frame in the centre of the available area. A further
// meter opens stufe steps right and down of that place (the second one, the third two),
// so that it does not lie over the others; held inside the area, as far as the area has
// room for the steps.
constexpr int kaskadenversatz = 40;
QPoint startplatz(const QRect& verfuegbar, const QRect& rahmen, int stufe);

// Moves a top-level window by fensterplatz within the available area of its screen. A
// window that may be resized is first made no larger than that area, down to its minimum.
void fenstereinpassen(QWidget* fenster);
