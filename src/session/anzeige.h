// The meter display as a value: from a duration, the choice and the moment, the grid's
// amounts with the bands in force, the cost and the gauge. The main window paints it and
// the command line prints it, each making its texts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tariff/tarif.h"
#include "util/groessen.h"
#include "util/uhr.h"

constexpr int32_t zeigerskala = 1000;  // the gauge runs from 0 to 1000 over one unit
extern const char* const bandmarke;    // "-->"

// A duration as typed: minutes with decimals, or minutes and ":" and seconds
// ("5:30" is 5.5 minutes, "0:05" is 5 seconds); what cannot be read is 0.
Tdauer dauerlesen(const std::string& text);

// The one rule of what is a typed duration, for the window's field and the command line:
// one to five digits of minutes, then nothing, or ":" and the seconds (none, one digit of
// tens, or 00 to 59: "5:3" is 5:30), or "," or "." and up to two decimals. Gives the
// length as dauerlesen reads it, or nothing when the text is no duration (the empty
// text is none either). Every beginning of a duration is one, so typing never passes
// through a text that is refused.
constexpr int dauerminutenstellen = 5;
std::optional<Tdauer> dauerwert(std::string_view text);

// The amount of every cell of the grid; none for the headings, the marker column and where
// a band and zone do not exist. The window and the command line make the texts.
using Tgitterbetraege = std::array<std::array<std::optional<Tbetrag>, gitterspalten>, gitterzeilen>;

struct Tanzeige {
    Tgitterbetraege betraege;
    Ttarifbaender baender;       // the rows marked as in force (with the bandmarke)
    std::optional<Tbetrag> kosten;  // the cost field; none when there is no cost to show
    // The gauge 0 to 1000; a value outside that range, or none, leaves the gauge as it is.
    std::optional<int32_t> zeiger;
};
// Whether the band's row is marked as in force.
bool bandmarkiert(const Tanzeige& anzeige, Ttarifzeit band);

// The grid amounts of every band and zone for a length; the part of the display that
// depends on the length alone. Each amount is its cell's kosten().
Tgitterbetraege gitterbetraege(Tdauer dauer);

// The display for a length shown in the grid. kosten: what the cost field and the gauge
// show (a running call under its tariff, or the typed length under the cell or entry
// chosen); none when nothing is charged, so the field is empty and the gauge at 0.
Tanzeige anzeigeberechnen(Tdauer dauer, const std::optional<Tkosten>& kosten, const Tzeitpunkt& jetzt);

// The same display, keeping the amounts of the last length: a refresh whose length did
// not change computes only the marker, the cost and the gauge.
class Tanzeigerechner {
public:
    const Tanzeige& berechnen(Tdauer dauer, const std::optional<Tkosten>& kosten, const Tzeitpunkt& jetzt);

private:
    std::optional<Tdauer> dauer_;
    Tanzeige anzeige_;
};
