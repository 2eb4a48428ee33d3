// The tariffs as the windows see them: the grid's bands and zones with their names, the
// Telekom presets an entry's editor fills in, the one tariff type and its cost, and the
// providers' price lists that the application imports and keeps.
#pragma once
#include "tariff/preisliste.h"
#include "tariff/tarif.h"
#include "tariff/tariftabellen.h"
#include "tariff/telekomtarif.h"
