// The call log of a month or a year as CSV or HTML, for `kostometer --export`: the
// entry lines of the month files split into their fields, as the log viewer shows them.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Tprotokollzeile {
    // Datum(Ende), Beginn, Ende, Dauer, Kosten, Gesamt: the texts of the file, Windows-1252.
    std::array<std::string, 6> felder;
    bool modem = false;   // the watch (or the remote control) started the call
    std::string eintrag;  // the phone book entry, Windows-1252; empty for none
    bool operator==(const Tprotokollzeile&) const = default;
};

// One line of a month file without its line end; nullopt for the heading and for any
// line without its six fields.
std::optional<Tprotokollzeile> protokollzeilelesen(std::string_view zeile);
// All entry lines of a month file's bytes.
std::vector<Tprotokollzeile> protokollzeilen(std::string_view inhalt);

// UTF-8, CR LF, ';' between the fields, a heading line; a field holding ';', '"' or a
// line break is quoted with its quotes doubled.
std::string protokollcsv(const std::vector<Tprotokollzeile>& zeilen);
// One self-contained UTF-8 page with a heading (titel, UTF-8) and a table of the calls.
std::string protokollhtml(const std::string& titel, const std::vector<Tprotokollzeile>& zeilen);

// The month file of a month named as "1996-03" or by its file name ("März.96", UTF-8);
// nullopt for anything else, and for any name that would leave the folder.
std::optional<std::string> monatsdateiname(const std::string& monat);
