// The application's own small pieces, shared by its files.
#pragma once
#include "tariff/tariftabellen.h"

namespace anwendungteil {

inline const char* const keinordner = "Kein Ordner f\xC3\xBCr die Daten (weder HOME noch ein Heimatordner)";

// A cell that names a band and a zone that exist: the only cells that have a cost.
inline bool zellemitpreis(Tzelle z)
{
    return bandzone(z).has_value();
}

}  // namespace anwendungteil
