#include "tariff/nummertarif.h"

#include <algorithm>
#include <limits>

static_assert(sizeof(Tzeitabschnitt::fw) + sizeof(Tzeitabschnitt::beginn) + sizeof(Tzeitabschnitt::ende) +
                      sizeof(Tzeitabschnitt::einheitsdauer) + sizeof(Tzeitabschnitt::preiserste) +
                      sizeof(Tzeitabschnitt::preisfolgende) ==
                  zeitabschnittgroesse,
              "a slot is stored as 21 packed bytes");
static_assert(tarifslots * zeitabschnittgroesse == nummertarifgroesse, "a tariff is ten slots in a row");

namespace {

int32_t lesen32(const uint8_t* p) {
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(u);  // two's complement, defined since C++20
}

void schreiben32(int32_t v, uint8_t* p) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

// Stored values are any 32-bit pattern, so sums and moments saturate instead of wrapping.
int32_t saettigen(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

uint8_t tagesart(Tagnummer tag) {
    return wochenendtag(tag) ? 1 : 0;
}

constexpr int32_t tageslaenge = static_cast<int32_t>(hundertstelprotag);
constexpr int fensterzahl = 8;                // slots 1 to 8; 9 and 10 are the standard rates
constexpr int leerlaufgrenze = 100;

// The sum of prices over repeated passes that apply the same slots. Only the price rule
// (first price while the sum is 0, saturation at the 32-bit bounds) makes it other than linear.
struct Preisfolge {
    int32_t folgepreis[tarifslots];  // further price of each slot applied, in order
    int anzahl = 0;
    int64_t summe = 0;

    // How many further passes, starting from sum k, add exactly summe each: no unit meets
    // a sum of 0 and no step saturates.
    int64_t linear(int32_t k, int64_t hoechstens) const {
        constexpr int64_t oben = std::numeric_limits<int32_t>::max();
        constexpr int64_t unten = std::numeric_limits<int32_t>::min();
        int64_t n = hoechstens;
        int64_t c = k;  // the sum before a unit of the first of these passes
        for (int i = 0; i < anzahl && n > 0; ++i) {
            if (summe == 0) {
                if (c == 0) n = 0;
            } else if (-c % summe == 0 && -c / summe >= 0) {
                n = std::min(n, -c / summe);
            }
            c += folgepreis[i];
            if (c > oben || c < unten)
                n = 0;
            else if (summe > 0)
                n = std::min(n, (oben - c) / summe + 1);
            else if (summe < 0)
                n = std::min(n, (c - unten) / -summe + 1);
        }
        return n;
    }
};

}  // namespace

Tzeitabschnitt zeitabschnittlesen(const uint8_t* p) {
    Tzeitabschnitt s;
    s.fw = p[0];
    s.beginn = lesen32(p + 1);
    s.ende = lesen32(p + 5);
    s.einheitsdauer = lesen32(p + 9);
    s.preiserste = lesen32(p + 13);
    s.preisfolgende = lesen32(p + 17);
    return s;
}

void zeitabschnittschreiben(const Tzeitabschnitt& s, uint8_t* p) {
    p[0] = s.fw;
    schreiben32(s.beginn, p + 1);
    schreiben32(s.ende, p + 5);
    schreiben32(s.einheitsdauer, p + 9);
    schreiben32(s.preiserste, p + 13);
    schreiben32(s.preisfolgende, p + 17);
}

Tnummertarif nummertariflesen(const uint8_t* p) {
    Tnummertarif t;
    for (int k = 0; k < tarifslots; ++k) t.slot[k] = zeitabschnittlesen(p + k * zeitabschnittgroesse);
    return t;
}

void nummertarifschreiben(const Tnummertarif& t, uint8_t* p) {
    for (int k = 0; k < tarifslots; ++k) zeitabschnittschreiben(t.slot[k], p + k * zeitabschnittgroesse);
}

Tnummerkosten nummerkosten(Tagnummer tag, int32_t zeit, int32_t dauer, const Tnummertarif& tarif) {
    // Window bounds scaled to 1/100 s in 64 bits, so that no stored second can overflow.
    int64_t von[fensterzahl];
    int64_t bis[fensterzahl];
    for (int k = 0; k < fensterzahl; ++k) {
        von[k] = int64_t(tarif.slot[k].beginn) * 100;
        bis[k] = int64_t(tarif.slot[k].ende) * 100;
    }
    // A unit of no length (or a negative one) is a one-off charge: spent once it has applied.
    bool verbraucht[tarifslots] = {};
    // Slots that can still apply on the current day type; kept up to date instead of retested per pass.
    bool moeglich[tarifslots];
    uint8_t fwtag = tagesart(tag);
    auto moeglichsetzen = [&] {
        for (int k = 0; k < tarifslots; ++k) moeglich[k] = !verbraucht[k] && tarif.slot[k].fw == fwtag;
    };
    moeglichsetzen();

    int32_t kosten = 0;
    int32_t angebrochen = 0;
    int32_t gefunden = 0;
    int32_t rest = dauer;
    int32_t t = saettigen(int64_t(zeit) * 100);
    int leerlauf = 0;

    // What the last pass did, so that passes that repeat it can be taken in one step.
    int64_t pruefpunkt[fensterzahl];  // t at which each window was tested
    bool getroffen[fensterzahl];
    int64_t schritt = 0;              // sum of the unit lengths applied
    unsigned maske = 0;               // the slots applied
    bool einmalig = false;
    Preisfolge preise;

    // The sums after the latest passes of one run of passes with the same slots, to see the
    // sum come back to a value it had (a cycle through a sum of 0).
    struct Stand {
        int64_t passage;
        int32_t kosten;
    };
    constexpr int standzahl = 64;
    Stand staende[standzahl];
    int staendebelegt = 0;
    int staendeneu = 0;
    unsigned laufmaske = 0;
    int64_t passage = 0;

    auto anwenden = [&](int k) {
        const Tzeitabschnitt& s = tarif.slot[k];
        kosten = saettigen(int64_t(kosten) + (kosten == 0 ? s.preiserste : s.preisfolgende));
        // A negative unit length would wind the call back; it counts as a unit of no length.
        const int32_t laenge = std::max<int32_t>(s.einheitsdauer, 0);
        // A unit of no length is never the one in which the call ends.
        if (laenge > 0 && rest < laenge) {
            angebrochen = rest;
            gefunden = laenge;
        }
        rest = saettigen(int64_t(rest) - laenge);
        t = saettigen(int64_t(t) + laenge);
        if (laenge == 0) {
            verbraucht[k] = true;
            moeglich[k] = false;
            einmalig = true;
        }
        schritt += laenge;
        maske |= 1u << k;
        preise.folgepreis[preise.anzahl++] = s.preisfolgende;
        preise.summe += s.preisfolgende;
    };

    for (;;) {
        const int32_t kostenvorher = kosten;
        schritt = 0;
        maske = 0;
        einmalig = false;
        preise.anzahl = 0;
        preise.summe = 0;

        bool fenster = false;
        for (int k = 0; k < fensterzahl; ++k) {
            if (!moeglich[k]) continue;
            // Each window sees t as the windows before it in this pass have left it.
            pruefpunkt[k] = t;
            getroffen[k] = von[k] <= t && t <= bis[k];
            if (getroffen[k]) {
                anwenden(k);
                fenster = true;
            }
        }
        bool angewandt = fenster;
        if (!fenster) {
            for (int k = fensterzahl; k < tarifslots; ++k) {
                if (moeglich[k]) {
                    anwenden(k);
                    angewandt = true;
                }
            }
        }
        leerlauf = angewandt ? 0 : leerlauf + 1;
        // 24:00:00.00 itself still belongs to the old day.
        bool tageswechsel = false;
        if (t > tageslaenge) {
            if (tag < std::numeric_limits<Tagnummer>::max()) ++tag;
            t -= tageslaenge;
            fwtag = tagesart(tag);
            moeglichsetzen();
            tageswechsel = true;
        }
        if (rest <= 0 || leerlauf > leerlaufgrenze) break;
        if (!angewandt || einmalig || tageswechsel) {
            laufmaske = 0;  // the next pass may apply other slots
            continue;
        }
        if (maske != laufmaske) {
            laufmaske = maske;
            staendebelegt = 0;
            staendeneu = 0;
        }
        ++passage;

        // The next passes apply the same slots in the same order as long as no window test
        // changes its outcome, the day does not change and the call does not end before them.
        int64_t n = (int64_t(rest) - 1) / schritt;
        n = std::min(n, (tageslaenge - int64_t(t)) / schritt);
        for (int k = 0; k < fensterzahl && n > 0; ++k) {
            if (!moeglich[k]) continue;
            if (getroffen[k])
                n = std::min(n, (bis[k] - pruefpunkt[k]) / schritt);
            else if (pruefpunkt[k] < von[k])
                n = std::min(n, (von[k] - 1 - pruefpunkt[k]) / schritt);
        }
        // Of those, take as many as the sum of prices can be worked out for without walking them.
        auto merken = [&] {
            staende[staendeneu] = {passage, kosten};
            staendeneu = (staendeneu + 1) % standzahl;
            staendebelegt = std::min(staendebelegt + 1, standzahl);
        };
        int64_t sprung = 0;
        if (n > 0 && kosten == kostenvorher) {
            sprung = n;  // the pass leaves the sum as it found it, so every repetition does too
        } else if (n > 0) {
            for (int i = 0; i < staendebelegt; ++i) {
                if (staende[i].kosten == kosten) {
                    // The sum has come round to a value it had: whole cycles leave it there.
                    const int64_t periode = passage - staende[i].passage;
                    sprung = n / periode * periode;
                    break;
                }
            }
        }
        merken();
        if (n > 0 && sprung == 0) {
            sprung = preise.linear(kosten, n);
            kosten = int32_t(kosten + sprung * preise.summe);
        }
        if (sprung > 0) {
            rest = int32_t(rest - sprung * schritt);
            t = int32_t(t + sprung * schritt);
            passage += sprung;
            merken();
        }
    }

    return {kosten, angebrochen, gefunden != 0 ? gefunden : 12};
}
