// A month or a year of calls as CSV or HTML bytes, for a file or for stdout.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "calllog/auswertung.h"
#include "calllog/monatsdaten.h"

// Where exported bytes go, piece by piece.
using Tausgabe = std::function<void(std::string_view)>;

enum class Texportformat { csv, html };

// Writes the calls one by one as they come, so that a year of large months never has
// to be held at once. CSV: UTF-8 with a byte order mark, CR LF, ';' between the
// fields, a decimal comma: Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag; an
// unknown cost is an empty field; a field holding ';', '"' or a line break is quoted
// with its quotes doubled. HTML: one self-contained UTF-8 page with a heading (titel,
// UTF-8), a table of the calls and their totals.
class Texport {
public:
    Texport(Texportformat format, std::string titel, Tausgabe ausgabe);
    ~Texport();
    Texport(const Texport&) = delete;
    Texport& operator=(const Texport&) = delete;

    void hinzu(const Tanruf& a);
    // The end of the page; the bytes go out. Called by the destructor when not before.
    void beenden();

private:
    void weiter();

    Texportformat format_;
    Tausgabe ausgabe_;
    std::string puffer_;
    Tsumme summe_;
    bool beendet_ = false;
};

std::string csvexport(const std::vector<Tanruf>& anrufe);
std::string htmlexport(const std::string& titel, const std::vector<Tanruf>& anrufe);

// Exports month files in their order, each read, written out and let go before the
// next. A file that cannot be read is checked for before anything is written; the
// result names it and says why (too large, see zugross, or not readable).
struct [[nodiscard]] Texportlauf {
    Tergebnis ergebnis;
    std::filesystem::path datei;  // the file that could not be read
};
Texportlauf monateexportieren(const std::vector<std::filesystem::path>& dateien, Texportformat format,
                              const std::string& titel, const Tausgabe& ausgabe);

// "05.03.1996", a duration of any number of hours "27:05:09".
std::string datumtext(const Tanruf& a);
std::string sekundentext(int64_t sekunden);
// One CSV field: a text a spreadsheet would run as a formula stands as text, a field
// holding ';', '"' or a line break is quoted with its quotes doubled.
std::string csvfeld(std::string text);
