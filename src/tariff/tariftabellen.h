// The built-in tariffs of the comparison grid: the tariff of 1996 and the one until 1995,
// their unit lengths and prices, their names, the band schedule, and the one mapping
// between a cell of the grid and the band and zone it stands for.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "util/groessen.h"
#include "util/kalender.h"

// Zone of the comparison; the grid shows zone z in column z + 1.
enum class Ttarifzone : uint8_t {
    ort = 1, nah = 2, fern95 = 3,           // until 1995
    city = 4, r50 = 5, r200 = 6, fern = 7,  // 1996
};
// Band of the comparison; the grid shows band b in row b.
enum class Ttarifzeit : uint8_t {
    normal = 1, billig = 2,                                                 // until 1995
    freizeit = 3, vormittag = 4, nachmittag = 5, mondschein = 6, nacht = 7,  // 1996
};
constexpr int zonenzahl = 7;
constexpr int zeitenzahl = 7;
// Every zone and every band in the grid's order.
constexpr std::array<Ttarifzone, zonenzahl> allezonen{
    Ttarifzone::ort,  Ttarifzone::nah, Ttarifzone::fern95, Ttarifzone::city,
    Ttarifzone::r50, Ttarifzone::r200, Ttarifzone::fern};
constexpr std::array<Ttarifzeit, zeitenzahl> allebaender{
    Ttarifzeit::normal,     Ttarifzeit::billig,     Ttarifzeit::freizeit, Ttarifzeit::vormittag,
    Ttarifzeit::nachmittag, Ttarifzeit::mondschein, Ttarifzeit::nacht};

// Whether a zone or a band belongs to the tariff until 1995.
constexpr bool bis1995(Ttarifzone zone) { return zone <= Ttarifzone::fern95; }
constexpr bool bis1995(Ttarifzeit band) { return band <= Ttarifzeit::billig; }
// 1 January 1996, the first day of the tariff of 1996.
Tagnummer tarif1996beginn();

// A band and a zone of the built-in tariffs.
struct Tbandzone {
    Ttarifzeit band;
    Ttarifzone zone;
    bool operator==(const Tbandzone&) const = default;
};

// The length of one unit and the price of one unit; none for a band of one tariff with
// a zone of the other (or a value outside the tables).
std::optional<Tdauer> tariftakt(Ttarifzeit zeit, Ttarifzone zone);
std::optional<Tbetrag> tarifpreis(Ttarifzeit zeit, Ttarifzone zone);

// Units begun over a length at a unit length: a unit counts as soon as it has begun, so
// any length above 0 costs at least one, and a length that ends on a unit boundary
// exactly the units it fills. 0 for a length of 0 or less, or a unit of no length.
int64_t einheitenzahl(Tdauer dauer, Tdauer takt);

const char* zonentext(Ttarifzone zone);  // the grid's heading in row 0
const char* zeittext(Ttarifzeit zeit);   // the grid's label in column 0
// The one name of a zone wherever it is named, but in the grid's fixed headings:
// "City", "R50", "R200", "Fern"; "Ort (bis 95)", "Nah (bis 95)", "Fern (bis 95)".
const char* zonenname(Ttarifzone zone);
extern const char* const kostenvergleichtext;  // "Kostenvergleich"

// The bands in force; none where the schedule names none.
struct Ttarifbaender {
    std::optional<Ttarifzeit> bis95;  // normal or billig
    std::optional<Ttarifzeit> neu96;  // freizeit to nacht
    bool operator==(const Ttarifbaender&) const = default;
};
Ttarifbaender tarifplan(bool wochenende, int16_t minute);
// What a zone charges for a unit that begins at a minute of a day: the band in force, the
// length and price of its unit, and the last minute of the schedule's row, up to which
// they stay. None for a minute that no row holds. One lookup for a walk through the bands.
struct Tzoneneinheit {
    Ttarifzeit band;
    Tdauer takt;
    Tbetrag preis;
    int16_t bis;
};
std::optional<Tzoneneinheit> zoneneinheit(Ttarifzone zone, bool wochenende, int16_t minute);
// The band in force in a zone's tariff at a second of a day; 86400 (the last half second
// of a day, as the clock rounds it) is taken as the next day's midnight.
std::optional<Ttarifzeit> bandinkraft(Ttarifzone zone, Tagnummer tag, int32_t sekunde);

// ---- the grid's cells

constexpr int gitterspalten = 9;  // column 0 the bands, 1 the marker, 2 to 8 the zones
constexpr int gitterzeilen = 8;   // row 0 the zones, 1 to 7 the bands

// A cell of the grid; column 2 to 8 and row 1 to 7 name a band and a zone.
struct Tzelle {
    int spalte = 1;
    int zeile = 1;
    bool operator==(const Tzelle&) const = default;
};
// The one mapping between a grid cell and its band and zone: band b in row b, zone z in
// column z + 1. None for a heading, the marker column, or a band and zone that do not
// exist together.
std::optional<Tbandzone> bandzone(Tzelle zelle);
Tzelle zellevon(Tbandzone bz);
// The cell as the settings keep it ("letzte Zelle"): column × 10 + row.
int zellenschluessel(Tzelle zelle);
Tzelle zellevonschluessel(int schluessel);
