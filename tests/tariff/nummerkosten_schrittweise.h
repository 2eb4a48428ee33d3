// The cost rule walked pass by pass with nothing taken in larger steps: the yardstick
// that the real walk must match on every tariff and call.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "tariff/nummertarif.h"
#include "util/kalender.h"

// Gives up (nullopt) after hoechstpassagen passes.
inline std::optional<Tnummerkosten> nummerkostenschrittweise(Tagnummer tag, int32_t zeit, int32_t dauer,
                                                            const Tnummertarif& tarif, int64_t hoechstpassagen) {
    auto sat = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    // Gives 1 for Saturday, Sunday and holidays, else 0, to be compared with a slot's fw.
    auto art = [](Tagnummer d) -> uint8_t {
        const uint8_t w = wochentag(d);
        return istfeiertag(d) || w == 0 || w == 6 ? 1 : 0;
    };
    // Kept for the whole call, also over midnight, so that a slot of no length charges once and
    // not in each pass.
    bool verbraucht[tarifslots] = {};
    uint8_t fwtag = art(tag);
    int32_t kosten = 0, angebrochen = 0, gefunden = 0, rest = dauer;
    int32_t t = sat(int64_t(zeit) * 100);
    int leerlauf = 0;
    auto anwenden = [&](int k) {
        const Tzeitabschnitt& s = tarif.slot[k];
        // The first price goes by the sum being 0, not by a count of units: while the sum stays or
        // returns to 0, preiserste is charged again.
        kosten = sat(int64_t(kosten) + (kosten == 0 ? s.preiserste : s.preisfolgende));
        const int32_t laenge = std::max<int32_t>(s.einheitsdauer, 0);
        // A unit of no length is never the one in which the call ends.
        if (laenge > 0 && rest < laenge) {
            // May be negative when an earlier slot of the same pass has used up the rest: length 0
            // with units of 1000 and 3000 ends at -1000 and 3000.
            angebrochen = rest;
            gefunden = laenge;
        }
        rest = sat(int64_t(rest) - laenge);
        t = sat(int64_t(t) + laenge);
        if (laenge == 0) verbraucht[k] = true;
    };
    for (int64_t passage = 0;; ++passage) {
        if (passage == hoechstpassagen) return std::nullopt;
        bool fenster = false;
        for (int k = 0; k < 8; ++k) {
            const Tzeitabschnitt& s = tarif.slot[k];
            // Both ends count as inside. Since anwenden moves t, a later slot is tested against
            // the new moment and may apply in the same pass.
            if (!verbraucht[k] && s.fw == fwtag && int64_t(s.beginn) * 100 <= t && t <= int64_t(s.ende) * 100) {
                anwenden(k);
                fenster = true;
            }
        }
        bool angewandt = fenster;
        if (!fenster) {
            for (int k = 8; k < tarifslots; ++k) {
                if (!verbraucht[k] && tarif.slot[k].fw == fwtag) {
                    anwenden(k);
                    angewandt = true;
                }
            }
        }
        leerlauf = angewandt ? 0 : leerlauf + 1;
        // Exactly 24:00:00.00 still belongs to the old day, hence the strict comparison.
        if (t > 8640000) {
            if (tag < std::numeric_limits<Tagnummer>::max()) ++tag;
            t -= 8640000;
            fwtag = art(tag);
        }
        // Tested after the pass, so even a call of length 0 pays for one. The idle count ends a
        // walk in which no slot applies any more.
        if (rest <= 0 || leerlauf > 100) break;
    }
    return Tnummerkosten{kosten, angebrochen, gefunden != 0 ? gefunden : 12};
}
