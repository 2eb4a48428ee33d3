#include "tariff/tariftabellen.h"

#include <array>

namespace {

using enum Ttarifzeit;

constexpr int64_t x = -1;  // a band of one tariff with a zone of the other

// Rows are the bands 1 to 7, columns the zones 1 to 7:
// Ort, Nah, Fern (until 1995), City, R50, R200, Fern (1996).
// Hundredths of a second per unit.
constexpr int64_t takttabelle[zeitenzahl][zonenzahl] = {
    /* Normal (bis 95)  */ {36000, 6000, 2100, x, x, x, x},
    /* Billig (bis 95)  */ {72000, 12000, 4200, x, x, x, x},
    /* Freizeittarif    */ {x, x, x, 15000, 4500, 2150, 2000},
    /* Vormittagstarif  */ {x, x, x, 9000, 2600, 1200, 1150},
    /* Nachmittagstarif */ {x, x, x, 9000, 3000, 1350, 1250},
    /* Mondscheintarif  */ {x, x, x, 24000, 6000, 3000, 2500},
    /* Nachttarif       */ {x, x, x, 24000, 12000, 12000, 12000},
};

// Hundredths of a Pfennig per unit: 0.23 DM until 1995, 0.12 DM in 1996.
constexpr int64_t preistabelle[zeitenzahl][zonenzahl] = {
    /* Normal (bis 95)  */ {2300, 2300, 2300, x, x, x, x},
    /* Billig (bis 95)  */ {2300, 2300, 2300, x, x, x, x},
    /* Freizeittarif    */ {x, x, x, 1200, 1200, 1200, 1200},
    /* Vormittagstarif  */ {x, x, x, 1200, 1200, 1200, 1200},
    /* Nachmittagstarif */ {x, x, x, 1200, 1200, 1200, 1200},
    /* Mondscheintarif  */ {x, x, x, 1200, 1200, 1200, 1200},
    /* Nachttarif       */ {x, x, x, 1200, 1200, 1200, 1200},
};

constexpr const char* zonentexte[zonenzahl] = {"Ort", "Nah", "Fern", "City", "R50", "R200", "Fern"};
constexpr const char* zonennamen[zonenzahl] = {"Ort (bis 95)", "Nah (bis 95)", "Fern (bis 95)", "City",
                                               "R50",          "R200",         "Fern"};

constexpr const char* zeittexte[zeitenzahl] = {
    "Normal (bis 95)", "Billig (bis 95)", "Freizeittarif", "Vormittagstarif",
    "Nachmittagstarif", "Mondscheintarif", "Nachttarif",
};

struct Zeile {
    int16_t von;  // first minute of the day, inclusive
    int16_t bis;  // last minute, inclusive
    Ttarifzeit bis95;
    Ttarifzeit neu96;
};

constexpr std::array<Zeile, 8> werktagsplan{{
    {0, 119, billig, mondschein},     // 00:00 to 01:59
    {120, 299, billig, nacht},        // 02:00 to 04:59
    {300, 479, billig, freizeit},     // 05:00 to 07:59
    {480, 539, normal, freizeit},     // 08:00 to 08:59
    {540, 719, normal, vormittag},    // 09:00 to 11:59
    {720, 1079, normal, nachmittag},  // 12:00 to 17:59
    {1080, 1259, billig, freizeit},   // 18:00 to 20:59
    {1260, 1439, billig, mondschein}, // 21:00 to 23:59
}};

constexpr std::array<Zeile, 3> wochenendplan{{
    {0, 359, billig, mondschein},     // 00:00 to 05:59
    {360, 1259, billig, freizeit},    // 06:00 to 20:59
    {1260, 1439, billig, mondschein}, // 21:00 to 23:59
}};

// The index of a value of 1 to n, or -1 outside.
template <class E>
constexpr int stelle(E wert, int n)
{
    const int w = static_cast<int>(wert);
    return w >= 1 && w <= n ? w - 1 : -1;
}

const Zeile* planzeile(bool wochenende, int16_t minute)
{
    auto suchen = [minute](const auto& plan) -> const Zeile* {
        for (const Zeile& z : plan)
            if (minute >= z.von && minute <= z.bis)
                return &z;
        return nullptr;
    };
    return wochenende ? suchen(wochenendplan) : suchen(werktagsplan);
}

}  // namespace

const char* const kostenvergleichtext = "Kostenvergleich";

Tagnummer tarif1996beginn()
{
    static const Tagnummer tag = datumzutagnummer(1, 1, 1996);
    return tag;
}

std::optional<Tdauer> tariftakt(Ttarifzeit zeit, Ttarifzone zone)
{
    const int b = stelle(zeit, zeitenzahl), z = stelle(zone, zonenzahl);
    if (b < 0 || z < 0 || takttabelle[b][z] <= 0)
        return std::nullopt;
    return Tdauer{takttabelle[b][z]};
}

std::optional<Tbetrag> tarifpreis(Ttarifzeit zeit, Ttarifzone zone)
{
    const int b = stelle(zeit, zeitenzahl), z = stelle(zone, zonenzahl);
    if (b < 0 || z < 0 || preistabelle[b][z] <= 0)
        return std::nullopt;
    return Tbetrag{preistabelle[b][z]};
}

int64_t einheitenzahl(Tdauer dauer, Tdauer takt)
{
    if (dauer.hundertstel <= 0 || takt.hundertstel <= 0)
        return 0;
    // Whole hundredths on both sides: a length on a boundary divides exactly.
    return (dauer.hundertstel - 1) / takt.hundertstel + 1;
}

const char* zonentext(Ttarifzone zone)
{
    const int z = stelle(zone, zonenzahl);
    return z >= 0 ? zonentexte[z] : "";
}

const char* zonenname(Ttarifzone zone)
{
    const int z = stelle(zone, zonenzahl);
    return z >= 0 ? zonennamen[z] : "";
}

const char* zeittext(Ttarifzeit zeit)
{
    const int b = stelle(zeit, zeitenzahl);
    return b >= 0 ? zeittexte[b] : "";
}

Ttarifbaender tarifplan(bool wochenende, int16_t minute)
{
    Ttarifbaender b;
    // Before 1996 a weekend day is cheap all day long, even at a minute that no row names.
    if (wochenende)
        b.bis95 = billig;
    if (const Zeile* z = planzeile(wochenende, minute)) {
        b.bis95 = z->bis95;
        b.neu96 = z->neu96;
    }
    return b;
}

std::optional<Tzoneneinheit> zoneneinheit(Ttarifzone zone, bool wochenende, int16_t minute)
{
    const Zeile* zeile = planzeile(wochenende, minute);
    const int z = stelle(zone, zonenzahl);
    if (!zeile || z < 0)
        return std::nullopt;
    const Ttarifzeit band = bis1995(zone) ? zeile->bis95 : zeile->neu96;
    const int b = stelle(band, zeitenzahl);
    return Tzoneneinheit{band, {takttabelle[b][z]}, {preistabelle[b][z]}, zeile->bis};
}

std::optional<Ttarifzeit> bandinkraft(Ttarifzone zone, Tagnummer tag, int32_t sekunde)
{
    if (sekunde >= sekundenprotag) {
        tag += sekunde / sekundenprotag;
        sekunde %= sekundenprotag;
    }
    const Ttarifbaender b = tarifplan(wochenendtag(tag), static_cast<int16_t>(sekunde / 60));
    return bis1995(zone) ? b.bis95 : b.neu96;
}

std::optional<Tbandzone> bandzone(Tzelle zelle)
{
    if (zelle.spalte < 2 || zelle.spalte > zonenzahl + 1 || zelle.zeile < 1 || zelle.zeile > zeitenzahl)
        return std::nullopt;
    const Tbandzone bz{static_cast<Ttarifzeit>(zelle.zeile), static_cast<Ttarifzone>(zelle.spalte - 1)};
    if (!tarifpreis(bz.band, bz.zone))
        return std::nullopt;
    return bz;
}

Tzelle zellevon(Tbandzone bz)
{
    return {static_cast<int>(bz.zone) + 1, static_cast<int>(bz.band)};
}

int zellenschluessel(Tzelle zelle)
{
    return zelle.spalte * 10 + zelle.zeile;
}

Tzelle zellevonschluessel(int schluessel)
{
    return {schluessel / 10, schluessel % 10};
}
