// The fifteen Telekom tariffs of 1996 that the number editor copies into an entry.
#pragma once
#include "tariff/nummertarif.h"

// Clears the tariff and writes preset nummer (1 to 15); any other number leaves it zero.
void telekomtarif(Tnummertarif& tarif, int nummer);
