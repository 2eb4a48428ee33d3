// Windows open inside the screen's available area, not below its edge.
#pragma once
#include <QRect>

class QWidget;

// Where a window's frame goes: moved the least so that it lies inside the available
// area; in a direction in which it is larger than the area, at the area's left or top edge.
QRect fensterplatz(const QRect& verfuegbar, const QRect& rahmen);

// Moves a top-level window by fensterplatz within the available area of its screen. A
// window that may be resized is first made no larger than that area, down to its minimum.
void fenstereinpassen(QWidget* fenster);
