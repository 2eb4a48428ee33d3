// The meter display as a value: from a duration, the choice and the moment, the grid's
// texts with the bands in force marked, the cost text and the gauge. The main window
// only paints it; the command line prints it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tariff/nummertarif.h"
#include "tariff/tariftabellen.h"
#include "util/uhr.h"

constexpr int gitterspalten = 9;  // column 0 the bands, 1 the marker, 2 to 8 the zones
constexpr int gitterzeilen = 8;   // row 0 the zones, 1 to 7 the bands
constexpr int32_t zeigerskala = 1000;  // the gauge runs from 0 to 1000 over one unit
extern const char* const bandmarke;    // "-->"

// A duration as typed: minutes with decimals, or minutes and ":" and seconds
// ("5:30" is 5.5 minutes, "0:05" is 5/60); what cannot be read is 0.
double dauerlesen(const std::string& text);

// The one rule of what is a typed duration, for the window's field and the command line:
// one to five digits of minutes, then nothing, or ":" and the seconds (none, one digit of
// tens, or 00 to 59: "5:3" is 5:30), or "," or "." and up to two decimals. Gives the
// minutes as dauerlesen reads them, or nothing when the text is no duration (the empty
// text is none either). Every beginning of a duration is one, so typing never passes
// through a text that is refused.
constexpr int dauerminutenstellen = 5;
std::optional<double> dauerwert(std::string_view text);

// The grid cell chosen: column 2 to 8 and row 1 to 7 name a band and a zone; any other
// cell names none.
struct Tzelle {
    int spalte = 1;
    int zeile = 1;
    bool operator==(const Tzelle&) const = default;
};

// A band and a zone of the built-in tariffs that exist together.
struct Tbandzone {
    Ttarifzeit band;
    Ttarifzone zone;
    bool operator==(const Tbandzone&) const = default;
};
// The one mapping between a grid cell and its band and zone: band b in row b, zone z in
// column z + 1. nullopt for a heading, the marker column, or a band and zone that do not
// exist together.
std::optional<Tbandzone> bandzone(Tzelle zelle);
Tzelle zellevon(Tbandzone bz);
// The cell as the settings keep it ("letzte Zelle"): column × 10 + row.
int zellenschluessel(Tzelle zelle);
Tzelle zellevonschluessel(int schluessel);

struct Tanzeige {
    // Texts of every cell, Windows-1252: headings, markers and amounts; empty where
    // a band and zone do not exist.
    std::array<std::array<std::string, gitterspalten>, gitterzeilen> zellen;
    Ttarifbaender baender;       // the rows marked as in force
    std::string kostentext;      // the cost field; empty when there is no cost to show
    // The gauge 0 to 1000; a value outside that range, or none, leaves the gauge as it is.
    std::optional<int32_t> zeiger;
};

// The grid amounts of every band and zone for a duration, with the headings; the
// part of the display that depends on the duration alone.
std::array<std::array<std::string, gitterspalten>, gitterzeilen> gitterbetraege(double minuten);

// eintraggewaehlt: a phone book entry is chosen. eintragskosten: the running call's cost
// under that entry's tariff (nullopt without a running call).
Tanzeige anzeigeberechnen(double minuten, Tzelle zelle, bool eintraggewaehlt,
                          const std::optional<Tnummerkosten>& eintragskosten,
                          const Tzeitpunkt& jetzt);

// The cost text of a call of a length in hundredths, from its start moment: under the
// entry's tariff when one is chosen, else the chosen cell's amount at the duration the
// field shows for that length; empty when neither gives a cost. The log takes this at
// Stop, so a call shorter than a refresh still has its cost.
std::string gespraechskosten(int64_t laenge, const Tzeitpunkt& start, Tzelle zelle,
                             const std::optional<Tnummertarif>& tarif);

// The same display, keeping the amounts of the last duration: a refresh whose duration
// did not change computes only the marker, the cost and the gauge.
class Tanzeigerechner {
public:
    const Tanzeige& berechnen(double minuten, Tzelle zelle, bool eintraggewaehlt,
                              const std::optional<Tnummerkosten>& eintragskosten,
                              const Tzeitpunkt& jetzt);

private:
    std::optional<double> minuten_;
    Tanzeige anzeige_;
};
