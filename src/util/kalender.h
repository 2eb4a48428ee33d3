// Day numbers from 1 January 1600, weekdays and German public holidays.
#pragma once
#include <cstdint>

using Tagnummer = int32_t;  // day 0 = 1 January 1600; -1 for a date that is not valid

constexpr int16_t jahrhundertgrenze = 1900;  // pivot for two-digit years

int16_t jahrergaenzen(int16_t jahr);
bool schaltjahr(int16_t jahr);
int16_t monatstage(int16_t monat, int16_t jahr);
bool datumgueltig(int16_t tag, int16_t monat, int16_t jahr);
Tagnummer datumzutagnummer(int16_t tag, int16_t monat, int16_t jahr);
void tagnummerzudatum(Tagnummer nummer, int16_t& tag, int16_t& monat, int16_t& jahr);
uint8_t wochentag(Tagnummer nummer);  // 0 = Sunday ... 6 = Saturday

Tagnummer heute();        // the local date of uhr()
int32_t sekundenjetzt();  // seconds since local midnight of uhr(), 0 to 86400

Tagnummer ostersonntag(int32_t jahr);
void feiertageaufbauen(Tagnummer nummer);
bool istfeiertag(Tagnummer nummer);  // builds the list for the year of heute() on first use

// Forgets the holiday list so that the next istfeiertag() builds it again; for tests.
void feiertagezuruecksetzen();
// The list as built: entries 1 to count, in the order they were added.
int feiertagszahl();
Tagnummer feiertag(int index);  // index 1 to feiertagszahl()
