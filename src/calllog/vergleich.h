// What the calls of a month would have cost under another tariff.
#pragma once
#include <vector>
#include "calllog/monatsdaten.h"
#include "tariff/nummertarif.h"

struct Tvergleichstarif {
    bool eingebaut = true;  // a zone of the built-in tariffs, else a number tariff
    int zone = 0;           // Ttarifzone, 1 to 7
    Tnummertarif tarif{};   // the phone book entry's tariff
};

// The cost of a call under a zone of the built-in tariffs: the band in force at its
// start moment, the units begun over its duration times the unit's price; a negative
// value when the zone has no band at that moment.
double eingebautkosten(Tagnummer starttag, int32_t beginn, int32_t dauer, int zone);
// The same under a number tariff, walked from the start over the duration.
double tarifkosten(Tagnummer starttag, int32_t beginn, int32_t dauer, const Tnummertarif& tarif);

struct Tvergleich {
    std::vector<Tbetrag> neu;  // per call of the month; negative when not computable
    Tbetrag altsumme;          // the logged costs that are known
    Tbetrag neusumme;          // the recomputed costs of all calls
    Tbetrag neubekannt;        // the recomputed costs of the calls whose logged cost is known
    Tbetrag altbekannt;        // the logged costs of those same calls
    int beidebekannt = 0;      // calls whose logged and recomputed costs are both known
    int altunbekannt = 0;      // calls logged with "unb."
    int nichtberechnet = 0;    // calls whose new cost could not be computed
    int nichtlesbar = 0;       // damaged lines: their start cannot be known
    // New against logged over the same calls: those whose both costs are known.
    Tbetrag differenz() const { return neubekannt - altbekannt; }
};
Tvergleich vergleichen(const Tmonatsdaten& monat, const Tvergleichstarif& tarif);
