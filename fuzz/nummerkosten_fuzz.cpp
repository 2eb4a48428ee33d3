// Arbitrary stored tariffs, start moments and call lengths for the cost rule.
// Input: 210 bytes of tariff, then day, second and length, 4 bytes each (missing bytes are 0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tariff/nummerkosten_schrittweise.h"
#include "tariff/nummertarif.h"
#include "util/kalender.h"

namespace {

constexpr uint32_t tagezahl = 876582;               // 1 January 1600 to 31 December 3999
constexpr int64_t hoechstdauer = 48LL * 3600 * 100;  // 48 hours in 1/100 s

uint32_t wort(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t puffer[nummertarifgroesse + 12] = {};
    std::memcpy(puffer, data, size < sizeof puffer ? size : sizeof puffer);

    const Tnummertarif tarif = nummertariflesen(puffer);
    uint8_t zurueck[nummertarifgroesse];
    nummertarifschreiben(tarif, zurueck);
    if (std::memcmp(zurueck, puffer, nummertarifgroesse) != 0) std::abort();

    const Tagnummer tag = Tagnummer(wort(puffer + 210) % tagezahl);
    const int32_t zeit = int32_t(wort(puffer + 214) % 86401);
    const int32_t dauer = int32_t(int64_t(wort(puffer + 218) % uint32_t(2 * hoechstdauer + 1)) - hoechstdauer);

    const Tnummerkosten k = nummerkosten(tag, zeit, dauer, tarif);
    // The gauge divides by the unit length, so it must never be 0 or negative.
    if (k.einheitsdauer <= 0) std::abort();
    // Runs of equal passes are taken in one step; walked pass by pass the result must be the same.
    const auto schrittweise = nummerkostenschrittweise(tag, zeit, dauer, tarif, 200'000);
    if (schrittweise && !(*schrittweise == k)) std::abort();
    return 0;
}
