#include "tariff/telekomtarif.h"

#include <array>
#include <cstdint>

namespace {

// "hh:mm" as seconds since midnight, worked out at compile time.
consteval int32_t uhr(const char (&s)[6]) {
    return ((s[0] - '0') * 10 + (s[1] - '0')) * 3600 + ((s[3] - '0') * 10 + (s[4] - '0')) * 60;
}

constexpr uint8_t nein = 0;  // F/W not ticked: working days
constexpr uint8_t ja = 1;    // F/W ticked: weekends and public holidays
constexpr int32_t einheitspreis = 1200;  // 12.00 Pfennig, first and every further unit

// One filled row; unit lengths in 1/100 s, written with a separator so that 150'00 reads 150.00 s.
struct Zeile {
    bool belegt = false;
    uint8_t fw = nein;
    int32_t beginn = 0;
    int32_t ende = 0;
    int32_t dauer = 0;
};
constexpr Zeile leer{};
constexpr Zeile zeile(uint8_t fw, int32_t beginn, int32_t ende, int32_t dauer) {
    return {true, fw, beginn, ende, dauer};
}

using Vorlage = std::array<Zeile, tarifslots>;  // rows 1 to 8, Standard 1, Standard 2

// Preset 1, City.
constexpr Vorlage city{{
    zeile(nein, uhr("05:00"), uhr("08:59"), 150'00),
    zeile(nein, uhr("18:00"), uhr("20:59"), 150'00),
    zeile(nein, uhr("21:00"), uhr("23:59"), 240'00),
    zeile(nein, uhr("00:00"), uhr("04:59"), 240'00),
    zeile(ja, uhr("21:00"), uhr("23:59"), 240'00),
    zeile(ja, uhr("00:00"), uhr("04:59"), 240'00),
    leer,
    leer,
    /* Standard 1 */ zeile(nein, uhr("09:00"), uhr("17:59"), 90'00),
    /* Standard 2 */ zeile(ja, uhr("05:00"), uhr("21:59"), 150'00),
}};

// Presets 2 R50, 3 R200 and 4 Fern share their rows and differ in the unit lengths only.
struct Zonenzeile {
    uint8_t fw;
    int32_t beginn;
    int32_t ende;
    int32_t r50, r200, fern;
};
constexpr std::array<Zonenzeile, tarifslots> zonen{{
    {nein, uhr("00:00"), uhr("01:59"), 60'00, 30'00, 25'00},
    {nein, uhr("02:00"), uhr("04:59"), 120'00, 120'00, 120'00},
    {nein, uhr("05:00"), uhr("08:59"), 45'00, 21'50, 20'00},
    {nein, uhr("09:00"), uhr("11:59"), 26'00, 12'00, 11'50},
    {nein, uhr("18:00"), uhr("20:59"), 45'00, 21'50, 20'00},
    {nein, uhr("21:00"), uhr("23:59"), 60'00, 30'00, 25'00},
    {ja, uhr("00:00"), uhr("04:59"), 60'00, 30'00, 25'00},
    {ja, uhr("21:00"), uhr("23:59"), 60'00, 30'00, 25'00},
    /* Standard 1 */ {nein, uhr("12:00"), uhr("17:59"), 30'00, 13'50, 12'50},
    /* Standard 2 */ {ja, uhr("05:00"), uhr("21:59"), 45'00, 21'50, 20'00},
}};

// Preset 7, Euro1.
constexpr Vorlage euro1{{
    zeile(nein, uhr("00:00"), uhr("07:59"), 9'00),
    zeile(nein, uhr("18:00"), uhr("23:59"), 9'00),
    leer, leer, leer, leer, leer, leer,
    /* Standard 1 */ zeile(nein, uhr("08:00"), uhr("17:59"), 7'20),
    /* Standard 2 */ zeile(ja, uhr("00:00"), uhr("23:59"), 9'00),
}};

// The presets that fill only the two Standard rows, each for the whole day.
struct Standardvorlage {
    int nummer;
    int32_t standard1;
    int32_t standard2;
};
constexpr std::array<Standardvorlage, 10> standardvorlagen{{
    {5, 6'00, 6'00},    // 0190 followed by 1, 2, 3 or 5
    {6, 0'00, 0'00},    // 0130
    {8, 5'63, 5'63},    // Euro2
    {9, 9'00, 9'00},    // 0190 followed by 4 or 6
    {10, 3'00, 3'00},   // 0190 followed by 7 or 9
    {11, 2'00, 2'00},   // 0190 followed by 8
    {12, 5'00, 5'46},   // Welt1
    {13, 3'00, 3'00},   // Welt2
    {14, 2'60, 2'60},   // Welt3
    {15, 2'31, 2'31},   // Welt4
}};

void uebernehmen(Tnummertarif& tarif, const Vorlage& v) {
    for (int k = 0; k < tarifslots; ++k) {
        const Zeile& z = v[k];
        if (!z.belegt) continue;
        tarif.slot[k] = {z.fw, z.beginn, z.ende, z.dauer, einheitspreis, einheitspreis};
    }
}

Vorlage zonenvorlage(int32_t Zonenzeile::*spalte) {
    Vorlage v{};
    for (int k = 0; k < tarifslots; ++k) {
        const Zonenzeile& z = zonen[k];
        v[k] = zeile(z.fw, z.beginn, z.ende, z.*spalte);
    }
    return v;
}

Vorlage standardvorlage(const Standardvorlage& s) {
    Vorlage v{};
    v[8] = zeile(nein, uhr("00:00"), uhr("23:59"), s.standard1);
    v[9] = zeile(ja, uhr("00:00"), uhr("23:59"), s.standard2);
    return v;
}

}  // namespace

void telekomtarif(Tnummertarif& tarif, int nummer) {
    tarif = Tnummertarif{};
    switch (nummer) {
        case 1: uebernehmen(tarif, city); return;
        case 2: uebernehmen(tarif, zonenvorlage(&Zonenzeile::r50)); return;
        case 3: uebernehmen(tarif, zonenvorlage(&Zonenzeile::r200)); return;
        case 4: uebernehmen(tarif, zonenvorlage(&Zonenzeile::fern)); return;
        case 7: uebernehmen(tarif, euro1); return;
        default: break;
    }
    for (const Standardvorlage& s : standardvorlagen) {
        if (s.nummer == nummer) {
            uebernehmen(tarif, standardvorlage(s));
            return;
        }
    }
}

std::optional<Ttarifzone> vorlagezone(const Tnummertarif& tarif) {
    constexpr std::pair<int, Ttarifzone> zonen[] = {
        {1, Ttarifzone::city}, {2, Ttarifzone::r50}, {3, Ttarifzone::r200}, {4, Ttarifzone::fern}};
    for (const auto& [nummer, zone] : zonen) {
        Tnummertarif v;
        telekomtarif(v, nummer);
        if (v == tarif)
            return zone;
    }
    return std::nullopt;
}
