// The call log: one Windows-1252 text file per month with a running monthly total.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include "util/uhr.h"

extern const char* const protokollkopf;  // the heading line, 57 characters

// Month names in Windows-1252 for monat 1 (January) to 12; empty text for any other.
std::string langermonatsname(int monat);  // "M\xE4rz"
std::string kurzermonatsname(int monat);  // "M\xE4r"

// Name of the month file of a moment, UTF-8 as it lies on disk: "März.96".
std::string monatsdatei(const Tzeitpunkt& z);

// The previous total read back from the last line of a month file (its raw bytes,
// without the line end): the sixth field of an entry line; 0 for the heading or
// any line that holds no total.
double vorsummelesen(const std::string& letztezeile);
// The previous total of a whole month file's bytes: the total of the last line
// that holds one, 0 when none does.
double vorsummeausinhalt(std::string_view inhalt);

struct Tprotokolleintrag {
    double startzeit = 0;     // days since 30 Dec 1899, as recorded at Start
    Tzeitpunkt ende;           // the stop moment, read once from the clock
    std::string kostentext;   // the cost shown; empty when unknown
    bool modem = false;       // the carrier-detect watch started the call
    std::string eintrag;      // Windows-1252: "remark (number)", the number, or empty
};

// The entry line without its line end, for a previous total.
std::string eintragszeile(const Tprotokolleintrag& e, double vorsumme);

struct Tprotokollergebnis {
    bool geschrieben = false;
    std::filesystem::path datei;  // the month file written or refused
    std::string grund;            // why it was refused, UTF-8; empty when written
    std::string zeile;   // Windows-1252: the entry line, also when it could not be written
    double vorher = 0;   // the month's total before the entry
    double nachher = 0;  // and with it, as written
};

// Appends the call to its month file in verzeichnis, creating the file with its
// heading; an existing file that cannot be appended to is left as it is, and the
// result says why.
Tprotokollergebnis protokollschreiben(const std::filesystem::path& verzeichnis,
                                     const Tprotokolleintrag& e);
