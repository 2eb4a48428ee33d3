// The entry lines of a month file read back into call records, and the month files of
// a folder in calendar order.
#pragma once
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include "calllog/protokollzeile.h"
#include "util/ergebnis.h"
#include "util/kalender.h"

struct Tmonatsdaten {
    std::vector<Tanruf> anrufe;  // in the order of the file
    int nichtlesbar = 0;         // lines that are neither empty, the heading nor an entry
};
// The entries of a month file's bytes; lines end in LF or CR LF.
Tmonatsdaten monatsdatenlesen(std::string_view inhalt);
// "1 Zeile nicht lesbar", "3 Zeilen nicht lesbar"; empty for 0.
std::string nichtlesbartext(int anzahl);

// Calls f(line) for every line of the bytes, without its line end, in one pass.
template <class F>
void zeilendurchlaufen(std::string_view inhalt, F&& f)
{
    size_t anfang = 0;
    while (anfang < inhalt.size()) {
        size_t lf = inhalt.find('\n', anfang);
        size_t ende = lf == std::string_view::npos ? inhalt.size() : lf;
        std::string_view zeile = inhalt.substr(anfang, ende - anfang);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        f(zeile);
        if (lf == std::string_view::npos)
            break;
        anfang = lf + 1;
    }
}

// The full year of a month file's extension. The calendar's pivot puts every two-digit
// year into the 1900s, but a month file cannot come from the future: a two-digit year
// is the latest year not after the current one that ends in those digits. A year of
// 100 or more is taken as it is.
int monatsdateijahr(int zweistellig, int aktuellesjahr);

struct Tmonat {
    std::string anzeige;          // "Dezember 2026" for Dezember.26
    std::filesystem::path datei;  // the file as listed
    int monat = 0;                // 1 to 12, from the long month name the name begins with
    int jahr = 0;                 // full year
};
// The month of a month file's name (UTF-8); false for a name that is none.
bool monatsdateimonat(const std::string& name, int aktuellesjahr, int& monat, int& jahr);
// The month files of a folder, newest first; one month's files by their names' bytes.
std::vector<Tmonat> monatelisten(const std::filesystem::path& verzeichnis, int aktuellesjahr);
// The years that have month files, newest first.
std::vector<int> jahremitmonaten(const std::vector<Tmonat>& monate);

// The size up to which a month file is read; a bigger one is refused.
constexpr uintmax_t monatsdateigrenze = 64u << 20;
// Reads a month file whole: a regular file of at most monatsdateigrenze bytes; a FIFO
// or device of a month's name is refused without blocking, a bigger file as zugross.
Twert<std::string> monatsdateilesen(const std::filesystem::path& datei);
// The file was refused for its size.
inline bool zugross(const Tergebnis& e)
{
    return e.fehlernummer() == EFBIG;
}
