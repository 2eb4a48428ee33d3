// The fifteen Telekom tariffs of 1996 that the number editor copies into an entry.
#pragma once
#include <optional>

#include "tariff/nummertarif.h"
#include "tariff/tariftabellen.h"

// Clears the tariff and writes preset nummer (1 to 15); any other number leaves it zero.
void telekomtarif(Tnummertarif& tarif, int nummer);
// The zone of 1996 whose preset (City, R50, R200, Fern) a tariff holds unchanged; none for
// any other tariff.
std::optional<Ttarifzone> vorlagezone(const Tnummertarif& tarif);
