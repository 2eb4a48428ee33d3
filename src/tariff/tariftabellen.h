// The built-in tariffs of the comparison grid: the tariff of 1996 and the one until 1995.
#pragma once
#include <cstdint>
#include "util/kalender.h"

// Zone of the comparison; the grid shows zone z in column z + 1.
enum Ttarifzone : uint8_t {
    zoneort = 1, zonenah = 2, zonefern95 = 3,            // until 1995
    zonecity = 4, zoner50 = 5, zoner200 = 6, zonefern = 7  // 1996
};
// Band of the comparison; the grid shows band b in row b.
enum Ttarifzeit : uint8_t {
    zeitnormal = 1, zeitbillig = 2,                       // until 1995
    zeitfreizeit = 3, zeitvormittag = 4, zeitnachmittag = 5, zeitmondschein = 6, zeitnacht = 7
};
constexpr int zonenzahl = 7;
constexpr int zeitenzahl = 7;

// Seconds per unit and DM per unit; -1 for a combination that does not exist.
double tariftakt(int zeit, int zone);
double tarifpreis(int zeit, int zone);

// Units begun for a duration in minutes at a unit length in seconds: any duration above 0
// costs at least one unit; a duration on a unit boundary counts whole seconds exactly.
int32_t einheitenzahl(double minuten, double takt);

const char* zonentext(int zone);  // grid heading of row 0, Windows-1252
const char* zeittext(int zeit);   // grid label of column 0, Windows-1252
extern const char* const kostenvergleichtext;  // "Kostenvergleich"


// Band in force; 0 stands for no band.
struct Ttarifbaender {
    int bis95 = 0;  // 1 or 2
    int neu96 = 0;  // 3 to 7
    bool operator==(const Ttarifbaender&) const = default;
};
Ttarifbaender tarifplan(bool wochenende, int16_t minute);
