// The price list of other providers: the text a user imports, and the same text as the
// store of the providers in force in the data folder.
//
// A text file, UTF-8 (with or without BOM) or Windows-1252, lines ending in CR LF or LF,
// fields split at ';', under a header line naming the columns in any order (compared
// without case; unknown columns are passed over):
//   Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl;Gültig ab;Gültig bis
// The rows of one provider's name (compared without case) are its tariff; its prefix,
// block rule and fee are one each (a row may leave the prefix and the fee empty).
// The whole text is checked before anything is kept: every error names its line and
// column, and a list with an error gives no provider.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/anbieter.h"
#include "util/ergebnis.h"

// The header the store writes and the sample list has.
extern const char* const preislistenkopf;  // UTF-8

struct Tpreislistenfehler {
    int zeile = 0;      // from 1
    int spalte = 0;     // from 1; 0 for the line as a whole
    std::string spaltenname;  // UTF-8, as the header names it; empty with spalte 0
    std::string text;   // UTF-8, German
    bool operator==(const Tpreislistenfehler&) const = default;
};
// "Zeile 7, Spalte 7 (Preis): ungültiger Preis „9,x“"; UTF-8.
std::string fehlertext(const Tpreislistenfehler& fehler);

// The errors kept; beyond them only their number.
constexpr std::size_t preislistenfehlergrenze = 500;

struct Tpreisliste {
    std::vector<Tanbieter> anbieter;  // in the order of their first rows; empty on an error
    int zeilen = 0;                   // price rows read
    std::vector<Tpreislistenfehler> fehler;  // in the order of the lines
    std::size_t weiterefehler = 0;    // errors beyond preislistenfehlergrenze
    bool ok() const { return fehler.empty(); }
};
Tpreisliste preislistelesen(std::string_view bytes);

// The providers as a price list that preislistelesen reads back to the same providers:
// UTF-8 without BOM, LF, the header above.
std::string preislistetext(const std::vector<Tanbieter>& anbieter);

// The providers in force with those of a new list: a provider of the same name is
// replaced where it stood, the others are added behind.
std::vector<Tanbieter> anbieterzusammenfuehren(std::vector<Tanbieter> alt, const std::vector<Tanbieter>& neu);

// The provider a name typed by the user names (UTF-8, without case): 1 and on in the list's
// order, 0 for "Telekom"; or why none, with the names known.
Twert<int> anbieterfinden(const std::vector<Tanbieter>& liste, std::string_view utf8);

// The largest price list read.
constexpr std::size_t preislistengrenze = std::size_t{64} << 20;

// The store: the providers of the data folder's file. A missing file holds none; one that
// cannot be read or holds errors says why (UTF-8), with its first errors.
Twert<std::vector<Tanbieter>> anbieterdateilesen(const std::filesystem::path& datei);
// Replaces the file atomically, readable by the user alone.
Tergebnis anbieterdateischreiben(const std::filesystem::path& datei, const std::vector<Tanbieter>& anbieter);
