// What the calls of a year cost: per month, per number, the running month's estimate
// and the monthly limit.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "calllog/monatsdaten.h"
#include "util/uhr.h"

struct Tsumme {
    int anrufe = 0;
    int64_t sekunden = 0;
    Tbetrag kosten;      // of the calls whose cost is known
    int unbekannt = 0;   // calls logged with "unb."
    void hinzu(const Tanruf& a);
    bool operator==(const Tsumme&) const = default;
};
Tsumme summieren(const std::vector<Tanruf>& anrufe);

// The entry text under which the calls without an entry are summed.
extern const char* const ohneeintragtext;  // "ohne Eintrag"

// The provider under which the calls without one are summed.
extern const char* const ohneanbietertext;  // "Telekom"

// One number of the year: all calls logged under one entry, whoever started them and by
// whichever provider. The same sums serve the providers, each under its name.
struct Tnummersumme {
    std::string eintrag;  // ohneeintragtext for calls without one
    Tsumme summe;         // all its calls
    Tsumme modem;         // those of them that the carrier-detect watch started
    double anteil = 0;    // share of the year's cost, 0 to 1
    bool operator==(const Tnummersumme&) const = default;
};

struct Tmonatsinhalt {
    int monat = 0;  // 1 to 12
    Tmonatsdaten daten;
};

// The month files of a year read, oldest first; a file that could not be read (too large,
// unreadable) is named, never left out silently.
struct Tjahreslesung {
    std::vector<Tmonatsinhalt> monate;
    std::vector<std::filesystem::path> nichtgelesen;
};
Tjahreslesung jahrlesen(const std::vector<Tmonat>& monate, int jahr);
// All calls of the months read, in their order.
std::vector<Tanruf> alleanrufe(const Tjahreslesung& jahr);

struct Tjahresauswertung {
    int jahr = 0;
    std::array<Tsumme, 12> monate{};     // monate[m - 1]
    std::vector<Tnummersumme> nummern;   // most expensive first
    std::vector<Tnummersumme> anbieter;  // the same by provider; ohneanbietertext for the Telekom
    Tsumme gesamt;
    int nichtlesbar = 0;
    // The running month when the year is the current one.
    bool laufend = false;
    int laufendermonat = 0;
    Tbetrag bisher;
    Tbetrag hochrechnung;
    bool operator==(const Tjahresauswertung&) const = default;
};

// A year of month files (one month may come from several files).
Tjahresauswertung jahrauswerten(int jahr, const std::vector<Tmonatsinhalt>& monate,
                                const Tzeitpunkt& jetzt);
// The same read from the month files of a list, one after the other, so that a year of
// large months is never held at once; the files that could not be read are named.
Tjahresauswertung jahrauswerten(int jahr, const std::vector<Tmonat>& monate, const Tzeitpunkt& jetzt,
                                std::vector<std::filesystem::path>& nichtgelesen);
// How far a long reading has come, from 0 to 1000 in its bytes; false stops it.
using Tfortschritt = std::function<bool(int promille)>;
// The same told to fortschritt as the months are read, a large month in pieces; nothing
// when fortschritt stopped it. Runs on any thread: it touches nothing but the files.
std::optional<Tjahresauswertung> jahrauswerten(int jahr, const std::vector<Tmonat>& monate,
                                               const Tzeitpunkt& jetzt,
                                               std::vector<std::filesystem::path>& nichtgelesen,
                                               const Tfortschritt& fortschritt);

// The month's cost at its end if the calls go on at the pace of the month so far:
// the cost so far scaled by the month's length over the time gone by.
double hochrechnen(double bisher, const Tzeitpunkt& jetzt);

// True when a stop takes the month's total from at or below the limit to above it, so
// that the user is told once per crossing; a limit of 0 or less is no limit.
bool grenzeueberschritten(Tbetrag vorher, Tbetrag nachher, Tbetrag grenze);
