// A message for a moment when nobody may be there to answer it: the end of the run by a
// signal or by the desktop's session. It closes by itself.
#pragma once
#include <QString>

class QWidget;

// How long such a message stays: short enough that the run still ends within the five
// seconds a service manager or a session waits before it kills.
constexpr int selbstschliessendms = 3000;

// Shows the error text over eltern and returns when the user closes it or after ms.
void selbstschliessendmelden(QWidget* eltern, const QString& text, int ms = selbstschliessendms);
