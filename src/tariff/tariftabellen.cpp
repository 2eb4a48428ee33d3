#include "tariff/tariftabellen.h"

#include <algorithm>

#include <limits>

#include <cmath>

#include <array>

namespace {

constexpr double x = -1;  // a band of one tariff with a zone of the other

// Rows are the bands 1 to 7, columns the zones 1 to 7:
// Ort, Nah, Fern (until 1995), City, R50, R200, Fern (1996).
constexpr double takttabelle[zeitenzahl][zonenzahl] = {
    /* Normal (bis 95)  */ {360, 60, 21, x, x, x, x},
    /* Billig (bis 95)  */ {720, 120, 42, x, x, x, x},
    /* Freizeittarif    */ {x, x, x, 150, 45, 21.5, 20},
    /* Vormittagstarif  */ {x, x, x, 90, 26, 12, 11.5},
    /* Nachmittagstarif */ {x, x, x, 90, 30, 13.5, 12.5},
    /* Mondscheintarif  */ {x, x, x, 240, 60, 30, 25},
    /* Nachttarif       */ {x, x, x, 240, 120, 120, 120},
};

constexpr double preistabelle[zeitenzahl][zonenzahl] = {
    /* Normal (bis 95)  */ {0.23, 0.23, 0.23, x, x, x, x},
    /* Billig (bis 95)  */ {0.23, 0.23, 0.23, x, x, x, x},
    /* Freizeittarif    */ {x, x, x, 0.12, 0.12, 0.12, 0.12},
    /* Vormittagstarif  */ {x, x, x, 0.12, 0.12, 0.12, 0.12},
    /* Nachmittagstarif */ {x, x, x, 0.12, 0.12, 0.12, 0.12},
    /* Mondscheintarif  */ {x, x, x, 0.12, 0.12, 0.12, 0.12},
    /* Nachttarif       */ {x, x, x, 0.12, 0.12, 0.12, 0.12},
};

constexpr const char* zonentexte[zonenzahl] = {"Ort", "Nah", "Fern", "City", "R50", "R200", "Fern"};

constexpr const char* zeittexte[zeitenzahl] = {
    "Normal (bis 95)", "Billig (bis 95)", "Freizeittarif", "Vormittagstarif",
    "Nachmittagstarif", "Mondscheintarif", "Nachttarif",
};

struct Planzeile {
    int16_t von;  // first minute of the day, inclusive
    int16_t bis;  // last minute, inclusive
    Ttarifzeit bis95;
    Ttarifzeit neu96;
};

constexpr std::array<Planzeile, 8> werktagsplan{{
    {0, 119, zeitbillig, zeitmondschein},     // 00:00 to 01:59
    {120, 299, zeitbillig, zeitnacht},        // 02:00 to 04:59
    {300, 479, zeitbillig, zeitfreizeit},     // 05:00 to 07:59
    {480, 539, zeitnormal, zeitfreizeit},     // 08:00 to 08:59
    {540, 719, zeitnormal, zeitvormittag},    // 09:00 to 11:59
    {720, 1079, zeitnormal, zeitnachmittag},  // 12:00 to 17:59
    {1080, 1259, zeitbillig, zeitfreizeit},   // 18:00 to 20:59
    {1260, 1439, zeitbillig, zeitmondschein}, // 21:00 to 23:59
}};

constexpr std::array<Planzeile, 3> wochenendplan{{
    {0, 359, zeitbillig, zeitmondschein},     // 00:00 to 05:59
    {360, 1259, zeitbillig, zeitfreizeit},    // 06:00 to 20:59
    {1260, 1439, zeitbillig, zeitmondschein}, // 21:00 to 23:59
}};

constexpr bool imbereich(int zeit, int zone) {
    return zeit >= 1 && zeit <= zeitenzahl && zone >= 1 && zone <= zonenzahl;
}

}  // namespace

const char* const kostenvergleichtext = "Kostenvergleich";

double tariftakt(int zeit, int zone) {
    return imbereich(zeit, zone) ? takttabelle[zeit - 1][zone - 1] : -1;
}

double tarifpreis(int zeit, int zone) {
    return imbereich(zeit, zone) ? preistabelle[zeit - 1][zone - 1] : -1;
}

int32_t einheitenzahl(double minuten, double takt)
{
    if (takt == 0)
        return 0;
    double q = minuten * 60 / takt;
    const double naechste = std::round(q);
    if (std::fabs(q - naechste) < 1e-9 * std::max(1.0, std::fabs(q)))
        q = naechste;
    if (!(q > -2e9 && q < 2e9))  // saturate what no real call reaches, NaN to 0
        return std::isnan(q) ? 0 : q > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    int32_t n = static_cast<int32_t>(std::trunc(q));
    if (q - std::trunc(q) != 0)
        n += 1;
    return n;
}

const char* zonentext(int zone) {
    return zone >= 1 && zone <= zonenzahl ? zonentexte[zone - 1] : "";
}

const char* zeittext(int zeit) {
    return zeit >= 1 && zeit <= zeitenzahl ? zeittexte[zeit - 1] : "";
}

Ttarifbaender tarifplan(bool wochenende, int16_t minute) {
    Ttarifbaender b;
    // Before 1996 a weekend day is cheap all day long, even at a minute that no row names.
    if (wochenende) b.bis95 = zeitbillig;
    auto suchen = [&](const auto& plan) {
        for (const Planzeile& z : plan) {
            if (minute >= z.von && minute <= z.bis) {
                b.bis95 = z.bis95;
                b.neu96 = z.neu96;
                return;
            }
        }
    };
    if (wochenende)
        suchen(wochenendplan);
    else
        suchen(werktagsplan);
    return b;
}
