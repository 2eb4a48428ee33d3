// Day numbers from 1 January 1600, weekdays and German public holidays.
#pragma once

#include <cstdint>
#include <vector>

#include "util/uhr.h"

using Tagnummer = int32_t;  // day 0 = 1 January 1600; -1 for a date that is not valid

constexpr int16_t jahrhundertgrenze = 1900;  // pivot for two-digit years

int16_t jahrergaenzen(int16_t jahr);
bool schaltjahr(int16_t jahr);
int16_t monatstage(int16_t monat, int16_t jahr);
bool datumgueltig(int16_t tag, int16_t monat, int16_t jahr);
Tagnummer datumzutagnummer(int16_t tag, int16_t monat, int16_t jahr);
void tagnummerzudatum(Tagnummer nummer, int16_t& tag, int16_t& monat, int16_t& jahr);
uint8_t wochentag(Tagnummer nummer);  // 0 = Sunday ... 6 = Saturday

// The years the calendar holds.
constexpr int16_t kalendererstesjahr = 1600;
constexpr int16_t kalenderletztesjahr = 3999;
// The last day with a number: 31 December 3999.
constexpr Tagnummer letztertag = 876581;
constexpr int32_t sekundenprotag = 86400;
constexpr int64_t hundertstelprotag = int64_t{sekundenprotag} * 100;

// The date and the second of the day of a moment of a clock.
Tagnummer heute(const Tuhr& uhr);        // -1 when the clock's date has no number
int32_t sekundenjetzt(const Tuhr& uhr);  // since local midnight, rounded, 0 to 86400
Tagnummer tagvon(const Tzeitpunkt& z);
int32_t sekundevon(const Tzeitpunkt& z);

Tagnummer ostersonntag(int32_t jahr);
// The public holidays of a year, in the order of the holiday rules; empty outside
// 1600 to 3999.
std::vector<Tagnummer> feiertage(int16_t jahr);
// The same days with their German names.
struct Tfeiertag {
    Tagnummer tag;
    const char* name;
};
std::vector<Tfeiertag> benanntefeiertage(int16_t jahr);
// The name of the holiday on a day; empty on any other day.
const char* feiertagsname(Tagnummer nummer);
// Asks the list of the day's own year, so a call into the new year meets its holidays.
bool istfeiertag(Tagnummer nummer);
// The cheap days of every tariff: a public holiday, a Saturday or a Sunday.
bool wochenendtag(Tagnummer nummer);
