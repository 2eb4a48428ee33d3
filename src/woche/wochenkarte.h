// When a call is cheapest: the cost of a call of one length at every half hour of a week,
// the cheapest start from a moment on, and every destination ranked at one moment. Every
// amount is what a call of that length starting then is charged: a zone through the
// bands in force while it runs, an entry by its own tariff, as the meter charges a call.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "phonebook/eintragszonen.h"
#include "phonebook/telefonbuch.h"
#include "tariff/tarif.h"
#include "util/groessen.h"
#include "util/kalender.h"
#include "util/uhr.h"

constexpr int kartentage = 7;
constexpr int halbstunden = 48;
constexpr int32_t halbstundensekunden = 1800;

// The destinations a call can go to: the phone book's entries in their order, each under
// its text, then the zones under their names.
Twahltarif eintragsziel(const Tbucheintrag& eintrag);
std::vector<Twahltarif> alleziele(const Ttelefonbuch& buch);

// How the local clock shows a half hour on the days it is set forward or back.
enum class Tortszeit : uint8_t { einmal, fehlt, zweimal };
using Tuhrumstellung = std::function<std::array<Tortszeit, halbstunden>(Tagnummer)>;
// The half hours of a day in the system's time zone.
std::array<Tortszeit, halbstunden> systemumstellung(Tagnummer tag);

struct Tkartenzelle {
    std::optional<Tbetrag> kosten;  // 1/100 Pfennig; none for a half hour the clock skips
    Tortszeit ortszeit = Tortszeit::einmal;
};

struct Tkostenkarte {
    Tagnummer montag = -1;
    std::array<std::array<Tkartenzelle, halbstunden>, kartentage> zellen{};  // [day][half hour]
    std::array<std::string, kartentage> feiertag;  // the holiday's name, or empty
    std::optional<Tbetrag> billigste, teuerste;    // over the cells with an amount
    bool billigst(int tag, int halbstunde) const;
};

// The Monday of a day's week.
Tagnummer wochenmontag(Tagnummer tag);
Tkostenkarte kartenberechnen(const Ttarif& tarif, Tdauer dauer, Tagnummer montag,
                             const Tuhrumstellung& umstellung = systemumstellung);

// The tariffs a destination can be called by: its own first (the zone's with its band
// walk, an entry's own; none for a number alone), then every provider that prices it, each
// under its name ("01019 Tele Blau"), in the list's order.
std::vector<Twahltarif> zieltarife(const std::optional<Twahltarif>& eigener, const Tzielangabe& ziel,
                                   const std::vector<Tanbieter>& anbieter);
// Where a destination of alleziele goes, for a provider: a zone of 1996, an entry's number
// and zone; none for a zone of the tariff until 1995, which no provider prices.
std::optional<Tzielangabe> zielangabe(const Twahltarif& ziel, const Ttelefonbuch& buch, const Teintragszonen& zonen);

struct Tstart {
    Tagnummer tag = -1;
    int32_t sekunde = 0;
    Tbetrag kosten;
    std::optional<Tbetrag> ersparnis;  // against starting now; none when now has no amount
    std::size_t tarif = 0;             // by which of the tariffs asked
};
struct Tstartvorschlag {
    std::optional<Tbetrag> jetztkosten;
    std::optional<Tstart> tag;    // the next 24 hours
    std::optional<Tstart> woche;  // the next 7 days
};
// Candidates are now itself and every half hour on the clock after it within the span;
// the earliest of equal amounts wins, so now wins when nothing is cheaper.
Tstartvorschlag billigsterstart(const Ttarif& tarif, Tdauer dauer, const Tzeitpunkt& jetzt,
                                const Tuhrumstellung& umstellung = systemumstellung);
// The same over several tariffs of one destination (zieltarife): the cheapest start by any
// of them, against starting now by the first; equal amounts keep the earlier start, then
// the earlier tariff.
Tstartvorschlag billigsterstart(const std::vector<Twahltarif>& tarife, Tdauer dauer, const Tzeitpunkt& jetzt,
                                const Tuhrumstellung& umstellung = systemumstellung);

struct Trang {
    std::size_t ziel = 0;  // index into the destinations ranked
    Tbetrag kosten;
    Tbetrag abstand;   // to the cheapest; 0 for one not ranked
    // Against the destination's own tariff (with bezug): what this one saves; none for
    // the own tariff itself or without an amount of it.
    std::optional<Tbetrag> ersparnis;
};
struct Trangliste {
    // The destinations in force at the moment with an amount, cheapest first; equal
    // amounts keep the order of ziele (so with alleziele: entries in book order, then
    // the zones).
    std::vector<Trang> rang;
    // Those of a tariff not in force then (from 1996 on the tariff until 1995, before
    // 1996 the tariff of 1996), unranked, in the order of ziele.
    std::vector<Trang> abseits;
};
// bezug: the index of the own tariff that the others save against (zieltarife: 0).
Trangliste rangliste(const std::vector<Twahltarif>& ziele, Tdauer dauer, const Tzeitpunkt& moment,
                     std::optional<std::size_t> bezug = std::nullopt);
// What the destinations not ranked at a moment are listed under: "bis 1995" from 1996 on,
// "ab 1996" before.
const char* abseitstext(const Tzeitpunkt& moment);

// "Mo 21.12.", "Mo 21.12.1996", "hh:mm"; ASCII.
std::string tagestext(Tagnummer tag);
std::string tagdatumtext(Tagnummer tag);
std::string halbstundentext(int halbstunde);
// A cheapest start as one line: "Mo 21.12.1996 18:00, 0.24 DM (0.24 DM weniger als
// jetzt)", or "jetzt, ..." when it is now; "keiner" without one. UTF-8.
// With the tariffs asked, a start by another than the first names it: "..., 0.24 DM über
// 01019 Tele Blau (...)".
std::string starttext(const std::optional<Tstart>& start, const Tzeitpunkt& jetzt,
                      const std::vector<Twahltarif>* tarife = nullptr);
// The map's amounts in the log export's CSV form (UTF-8 with BOM, ';', decimal comma,
// CR LF): a line per half hour, a column per day; a skipped half hour is an empty field.
std::string kartencsv(const Tkostenkarte& karte);
