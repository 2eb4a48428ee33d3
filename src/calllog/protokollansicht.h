// What the log viewer reads: the month files of a directory and their lines.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct Tmonatsdatei {
    std::string anzeige;          // item text: name with its first point a blank
    std::filesystem::path datei;  // the file as listed
};

// True when a file name (UTF-8) names a month file: a positive number as
// extension and a long month name at its start, compared without case of a to z.
bool istmonatsdatei(const std::string& name);
// The month files of a directory in the order of the listing; names on disk are
// UTF-8, a name whose bytes are not UTF-8 is read as Windows-1252.
std::vector<Tmonatsdatei> monatsdateienlisten(const std::filesystem::path& verzeichnis);
// Runs of blanks shrunk to one blank, then the first six blanks made tabs.
std::string zeileumformen(std::string zeile);
// The same rule in one pass into any output, one call of ziel per character written;
// the viewer writes the shown text with it without an intermediate copy.
template <class Ziel>
void zeileumformenin(std::string_view zeile, Ziel&& ziel)
{
    int tabs = 0;
    bool imlauf = false;
    for (char c : zeile) {
        if (c != ' ') {
            ziel(c);
            imlauf = false;
        } else if (!imlauf) {
            ziel(tabs < 6 ? '\t' : ' ');
            if (tabs < 6)
                ++tabs;
            imlauf = true;
        }
    }
}
// The current month as the viewer selects it, e.g. "März 96".
std::string monatstext(int monat, int jahr);
