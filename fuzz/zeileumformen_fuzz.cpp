// The viewer's line transform on any line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "calllog/protokollansicht.h"

// Turns the input bytes into one line, runs it through zeileumformen and traps when the result
// disagrees with blank runs, tabs and remaining characters counted separately from the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    std::string zeile(reinterpret_cast<const char*>(daten), groesse);
    std::string ergebnis = zeileumformen(zeile);

    // The other characters stay in their order; each run of blanks leaves one
    // character, a tab for the first six runs.
    std::string ohne, ohneergebnis;
    size_t laeufe = 0;
    for (size_t i = 0; i < zeile.size(); ++i) {
        if (zeile[i] == ' ') {
            if (i == 0 || zeile[i - 1] != ' ')
                ++laeufe;
        } else {
            ohne += zeile[i];
        }
    }
    size_t neuetabs = 0, blanks = 0;
    for (size_t i = 0; i < ergebnis.size(); ++i) {
        char c = ergebnis[i];
        if (c == ' ') {
            ++blanks;
            if (i > 0 && ergebnis[i - 1] == ' ')
                __builtin_trap();
        } else {
            ohneergebnis += c;
        }
    }
    size_t alttabs = static_cast<size_t>(std::count(zeile.begin(), zeile.end(), '\t'));
    // If the result had fewer tabs than the input, this unsigned difference would wrap to a huge
    // value and fail the check below.
    neuetabs = static_cast<size_t>(std::count(ergebnis.begin(), ergebnis.end(), '\t')) - alttabs;
    // Tabs leave both strings, since a new tab looks like an original one.
    ohneergebnis.erase(std::remove(ohneergebnis.begin(), ohneergebnis.end(), '\t'),
                       ohneergebnis.end());
    ohne.erase(std::remove(ohne.begin(), ohne.end(), '\t'), ohne.end());
    // Eight runs must give 6 new tabs and 8 - 6 = 2 blanks.
    if (ohne != ohneergebnis || neuetabs != std::min<size_t>(laeufe, 6) ||
        blanks != laeufe - neuetabs)
        __builtin_trap();
    return 0;
}
