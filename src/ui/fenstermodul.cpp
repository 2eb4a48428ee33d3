// The entry of the windows module: the analysis and the printout behind the program's
// loader (ui/zusatzlader.cpp).
#include "ui/zusatz.h"

namespace {
Tzusatz zusatz;
}

KOSTO_MODULEINTRAG(kostometer_fenster, fenstermodul, zusatz)
