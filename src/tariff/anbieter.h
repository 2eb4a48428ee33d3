// Tariffs of other providers (call by call): a provider's prefix dialled before the number,
// its price per minute by day kind, time of day and validity, billed in blocks (60/60,
// 60/1, 1/1) with a fee per call. A provider prices destinations: the zones City, R50,
// R200 and Fern, or number prefixes ("0171", "00", "0043"); a number goes by the longest
// prefix that matches it. The price list is read by preisliste.h; what a call costs is
// kosten() of tarif.h, with Tanbietertarif as one more kind of tariff.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/tariftabellen.h"
#include "util/kalender.h"

// The days a row holds on. Holidays are the meter's own, of the day's own year.
enum class Ttagart : uint8_t {
    mofr,  // Monday to Friday that are not holidays
    sa,    // a Saturday that is not a holiday
    so,    // a Sunday or a holiday
    saso,  // a Saturday, a Sunday or a holiday
    moso,  // every day
};
// "Mo-Fr", "Sa", "So", "Sa-So", "Mo-So".
const char* tagarttext(Ttagart art);
// What a day is to the day kinds: a Sunday or a holiday, a Saturday that is none, or else
// a working day.
struct Ttagesart {
    bool frei = false;
    bool samstag = false;
};
Ttagesart tagesart(Tagnummer tag);
// Whether a row of that day kind holds on such a day.
bool tagartgilt(Ttagart art, Ttagesart tag);

constexpr int16_t tagesminuten = 1440;
// Prices are held in ten-thousandths of a Pfennig per minute, fees in ten-thousandths of
// a Pfennig per call, so that "9,9" and "0,0125" are exact.
constexpr int64_t preiseinheit = 10000;

// One row of a destination's prices.
struct Tpreiszeile {
    Ttagart tage = Ttagart::moso;
    // Minutes of the day: the row holds from von up to, not including, bis (1440 is the
    // day's end). A von after bis runs over midnight, each moment judged by its own day.
    int16_t von = 0;
    int16_t bis = tagesminuten;
    int64_t preis = 0;       // ten-thousandths of a Pfennig per minute
    Tagnummer ab = -1;       // the first day it holds; -1 open
    Tagnummer bisjetzt = -1; // the last day it holds, inclusive; -1 open
    bool operator==(const Tpreiszeile&) const = default;
    // Whether it holds at a minute of a day (of the day's kind).
    bool gilt(Tagnummer tag, Ttagesart art, int16_t minute) const;
    bool imfenster(int16_t minute) const { return von < bis ? minute >= von && minute < bis : minute >= von || minute < bis; }
    bool giltamtag(Tagnummer tag) const { return (ab < 0 || tag >= ab) && (bisjetzt < 0 || tag <= bisjetzt); }
};

// The block rule "a/b": the first block a seconds, every further block b seconds.
struct Ttakt {
    int32_t erster = 60;
    int32_t folgender = 60;
    bool operator==(const Ttakt&) const = default;
};
std::string takttext(Ttakt takt);  // "60/1"

// A destination of a provider: a zone of 1996, or a number prefix beginning with 0.
struct Tanbieterziel {
    std::optional<Ttarifzone> zone;  // City, R50, R200 or Fern; none for a prefix
    std::string vorwahl;             // the prefix's digits; empty for a zone
    std::vector<Tpreiszeile> zeilen;
    bool operator==(const Tanbieterziel&) const = default;
};
// "City", "0171".
std::string zieltext(const Tanbieterziel& ziel);

// A provider as its price list gives it.
struct Tanbieter {
    std::string name;
    std::string vorwahl;  // digits dialled before the number; empty for none
    Ttakt takt;
    int64_t einwahl = 0;  // the fee per call, ten-thousandths of a Pfennig
    std::vector<Tanbieterziel> ziele;
    bool operator==(const Tanbieter&) const = default;
};
// The provider as the meter names it: "01019 Tele Blau", or the name alone without a prefix.
std::string anbietertext(const Tanbieter& anbieter);
// The provider of a name, compared without case; nullptr for none.
const Tanbieter* anbietersuchen(const std::vector<Tanbieter>& liste, std::string_view name);
// Whether the provider prices zones only (no number prefix), so that a number is priced
// by the zone it lies in.
bool nurzonen(const Tanbieter& anbieter);
// Whether the provider prices any zone.
bool preistzonen(const Tanbieter& anbieter);

// The name of the built-in tariff in a choice of providers.
extern const char* const telekomname;  // "Telekom"

// A provider's tariff for one destination: the kind of Ttarif that kosten() prices by
// its blocks. A plain value: what a call, the ranking or the week map is charged by.
struct Tanbietertarif {
    std::string anbieter;  // anbietertext
    std::string vorwahl;
    std::string ziel;      // zieltext of the destination
    Ttakt takt;
    int64_t einwahl = 0;
    std::vector<Tpreiszeile> zeilen;
    bool operator==(const Tanbietertarif&) const = default;
};

// Where a call goes, as far as a provider needs it: its number (as written; blanks and
// separators are passed over, a leading "+" is "00") and the zone it lies in, where known.
struct Tzielangabe {
    std::string nummer;
    std::optional<Ttarifzone> zone;
};
// The provider's tariff for a destination: the longest prefix that the number begins
// with, else the zone; none when the provider prices neither.
std::optional<Tanbietertarif> anbietertarif(const Tanbieter& anbieter, const Tzielangabe& ziel);
std::optional<Tanbietertarif> anbietertarif(const Tanbieter& anbieter, Ttarifzone zone);
// Whether a number begins with a prefix's digits, passing over blanks and separators.
bool nummerbeginntmit(std::string_view nummer, std::string_view vorwahl);
// Whether the provider's zone decides for this number: it matches no prefix of the
// provider's and the provider prices zones.
bool zonenoetig(const Tanbieter& anbieter, std::string_view nummer);

// Texts of a provider's prices: "9,9" (Pfennig), "08:00-18:00", and the
// validity: "ab 01.07.1996", "bis 30.06.1996", "01.01.1996-30.06.1996", empty when open.
std::string pfennigtext(int64_t zehntausendstel);
std::string zeitraumtext(const Tpreiszeile& zeile);
std::string gueltigkeitstext(const Tpreiszeile& zeile);
// A row as one line: "Mo-Fr 08:00-18:00 9,9 Pf/Min. bis 30.06.1996".
std::string preiszeilentext(const Tpreiszeile& zeile);

// The row in force at a minute of a day; nullptr where none holds.
const Tpreiszeile* zeileinkraft(const std::vector<Tpreiszeile>& zeilen, Tagnummer tag, int16_t minute);
const Tpreiszeile* zeileinkraft(const std::vector<Tpreiszeile>& zeilen, Tagnummer tag, Ttagesart art, int16_t minute);
