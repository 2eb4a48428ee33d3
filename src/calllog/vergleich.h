// What the calls of a month would have cost under another tariff.
#pragma once
#include <functional>
#include <optional>
#include <vector>
#include "calllog/monatsdaten.h"
#include "phonebook/eintragszonen.h"
#include "phonebook/telefonbuch.h"
#include "tariff/tarif.h"

// The cost of a logged call under a tariff: from the day and second at which it began,
// over its logged duration; none when its start is not a day of the calendar or the
// tariff has no price for it.
std::optional<Tbetrag> anrufkosten(const Tanruf& anruf, const Ttarif& tarif);

struct Tvergleich {
    std::vector<std::optional<Tbetrag>> neu;  // per call of the month; none when not computable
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
Tvergleich vergleichen(const Tmonatsdaten& monat, const Ttarif& tarif);
// The same with a tariff per call; none for a call that has no tariff there.
Tvergleich vergleichen(const Tmonatsdaten& monat, const std::function<std::optional<Ttarif>(const Tanruf&)>& tarif);

// Where a logged call went, as a provider prices it: the zone its line names, the phone
// book's entry it names (its number and zone), or the number it names; none when the
// line names none of them. A provider the line names is passed over.
std::optional<Tzielangabe> anrufziel(const Tanruf& anruf, const Ttelefonbuch& buch, const Teintragszonen& zonen);
// What the calls of a month would have cost by a provider, each call to its own destination.
Tvergleich vergleichen(const Tmonatsdaten& monat, const Tanbieter& anbieter, const Ttelefonbuch& buch,
                       const Teintragszonen& zonen);
