// The one tariff type and the one cost rule. Every amount the meter shows, logs, compares
// or ranks comes from kosten(): the grid, the running call, the log line at Stop, the
// analysis, "Was hätte es gekostet?", the week map, its ranking and cheapest start, and
// the command line's --kosten, --woche and --billigste.
//
// Adding a kind of tariff (a provider's price list, say):
//   1. its struct, a plain value with operator==, as one more alternative of Ttarif;
//   2. one operator() for it in Tkostenregel (tarif.cpp): std::visit refuses to compile
//      a kind that the rule does not price;
//   3. where lists show it by a name of its own, its branch in tarifname(); where it is
//      in force only for a time, its branch in inkraft(). A kind without them is named
//      by its list (as an entry is) and always in force.
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tariff/anbieter.h"
#include "tariff/nummertarif.h"
#include "tariff/tariftabellen.h"
#include "util/groessen.h"
#include "util/kalender.h"
#include "util/uhr.h"

// A zone of the tariff of 1996 or of the tariff until 1995 with its band walk: each unit
// at the length of the band in force in that zone's tariff when the unit begins, so a
// call follows the clock from one band into the next.
struct Tzonentarif {
    Ttarifzone zone;
    bool operator==(const Tzonentarif&) const = default;
};

// What a call is charged by:
//   Tzonentarif   a zone with its band walk (a call charged by the grid, the week map,
//                 the ranking, the comparison);
//   Tbandzone     one band and zone fixed, the grid's cell (a typed duration);
//   Tnummertarif  a phone book entry's own tariff, walked slot by slot;
//   Tanbietertarif  a provider's prices for one destination, charged by its blocks.
using Ttarif = std::variant<Tzonentarif, Tbandzone, Tnummertarif, Tanbietertarif>;

// The moment a call begins: its day and the second of that day (0 to 86400, as the clock
// rounds it).
struct Tbeginn {
    Tagnummer tag = -1;
    int32_t sekunde = 0;
    bool operator==(const Tbeginn&) const = default;
};
Tbeginn beginnvon(const Tzeitpunkt& z);

// What a call costs under a tariff, and where it stands in the unit in which it ends.
struct Tkosten {
    std::optional<Tbetrag> betrag;   // none: the tariff has no price for this call
    Tdauer angebrochen;              // how far the call has run into that unit
    Tdauer einheit;                  // that unit's length
    std::optional<Ttarifzeit> band;  // its band (a zone, a cell); none for an entry's tariff
    // The share of the unit used, for the gauge: the fractional part of angebrochen over
    // einheit (0 without a unit length; below 0 where an entry's walk ran past the call).
    double anteil() const;
    bool operator==(const Tkosten&) const = default;
};

// The cost of a call of a length that begins at a moment. A length of 0 or less costs
// what the kind charges for no time: nothing for a zone, a cell or a provider, the first
// unit for an entry's tariff (its walk always charges the unit it begins with). Lengths
// are held to what 32 bits of hundredths count (248 days). No amount for a day outside
// the calendar, a cell whose band and zone do not exist together, or a provider's block
// that begins where no row of its prices holds.
//
// A provider's call: the fee plus, for every block begun (the first of a seconds at the
// call's beginning, then blocks of b seconds), the price per minute of the row in force
// at the block's beginning times the block's length over 60; summed exactly, rounded
// once, half up, to the Pfennig. The unit of the gauge is the block the call is in.
Tkosten kosten(const Ttarif& tarif, Tbeginn beginn, Tdauer dauer);

// The name a list shows a tariff under: a zone's one name for a zone and a
// cell, the provider ("01019 Tele Blau") for a provider's; empty for an entry's tariff,
// which is named by its entry.
std::string tarifname(const Ttarif& tarif);
// Whether the tariff is in force on a day: the tariff of 1996 from 1 January 1996 on, the
// tariff until 1995 before it; a provider's while a row of it is valid; an entry's own
// tariff always.
bool inkraft(const Ttarif& tarif, Tagnummer tag);
// The band a call beginning then starts in: the band in force for a zone, a cell's own
// band; none for an entry's tariff.
std::optional<Ttarifzeit> tarifband(const Ttarif& tarif, Tbeginn beginn);

// A tariff as a list offers it, with the name it is shown under.
struct Twahltarif {
    std::string name;
    Ttarif tarif;
};
// The seven zones in the grid's order, each under its one name.
std::vector<Twahltarif> zonentarife();
