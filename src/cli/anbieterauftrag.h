// The command-line jobs of other providers: the price list imported into the data folder
// (--anbieter-einlesen), the providers listed (--anbieter), the cost of a call by one
// (--kosten --anbieter --ziel) and a destination's ranking over them (--billigste --ziel).
#pragma once
#include "cli/befehlszeile.h"

// Prints what was read (providers, rows); every error of the list on stderr with its line
// and column, and nothing changed (code 1).
Tauftragsergebnis anbietereinlesenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade);
// Each provider with its prefix, block rule, fee, and its destinations' rows.
Tauftragsergebnis anbieterlistenauftrag(const Tprogrammpfade& pfade);
// The amount with a point and two decimals; "kein Preis" (code 1) where the provider has
// none for the destination at that moment, an unknown provider with the known ones.
Tauftragsergebnis anbieterkostenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, Tdauer dauer,
                                        const Tzeitpunkt& moment);
// The Telekom's tariff of the zone and every provider that prices the destination, by
// cost at the moment, cheapest first, with the distance to the cheapest and what each
// saves against the Telekom.
Tauftragsergebnis zielrangauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, Tdauer dauer,
                                  const Tzeitpunkt& moment);
