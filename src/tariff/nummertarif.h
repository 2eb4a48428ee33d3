// A phone book entry's own tariff (eight time windows and two standard rates) and
// its cost rule, which walks a call unit by unit from its start.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "util/kalender.h"

struct Tzeitabschnitt {
    uint8_t fw = 0;              // 0 working days, 1 weekends and holidays
    int32_t beginn = 0;          // seconds since midnight, first moment
    int32_t ende = 0;            // seconds since midnight, last moment (inclusive)
    int32_t einheitsdauer = 0;   // 1/100 s
    int32_t preiserste = 0;      // 1/100 Pfennig
    int32_t preisfolgende = 0;   // 1/100 Pfennig
    bool operator==(const Tzeitabschnitt&) const = default;
};
constexpr std::size_t zeitabschnittgroesse = 21;

constexpr int tarifslots = 10;  // 1-8 time windows, 9 Standard 1, 10 Standard 2
struct Tnummertarif {
    std::array<Tzeitabschnitt, tarifslots> slot{};  // slot[k - 1] is slot k
    bool operator==(const Tnummertarif&) const = default;
};
constexpr std::size_t nummertarifgroesse = 210;

// Byte-exact little-endian forms; p points at 21 or 210 bytes.
Tzeitabschnitt zeitabschnittlesen(const uint8_t* p);
void zeitabschnittschreiben(const Tzeitabschnitt& s, uint8_t* p);
Tnummertarif nummertariflesen(const uint8_t* p);
void nummertarifschreiben(const Tnummertarif& t, uint8_t* p);

struct Tnummerkosten {
    int32_t kosten = 0;          // 1/100 Pfennig
    int32_t angebrochen = 0;     // 1/100 s
    int32_t einheitsdauer = 0;   // 1/100 s; 12 when no unit was found
    bool operator==(const Tnummerkosten&) const = default;
};

// tag: day of the start; zeit: second of that day; dauer: run time in 1/100 s.
Tnummerkosten nummerkosten(Tagnummer tag, int32_t zeit, int32_t dauer, const Tnummertarif& tarif);
