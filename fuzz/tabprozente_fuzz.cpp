// Parsing of tab percentages: it gives stops or one of the two declared kinds of failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/tabstops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    std::string text(reinterpret_cast<const char*>(daten), groesse);
    const Twert<Tabprozente> gelesen = tabprozenteparsen(text);
    if (!gelesen) {
        const Ttabfehler art = gelesen.art<Ttabfehler>();
        if ((art != Ttabfehler::umwandlung && art != Ttabfehler::ordnung) || gelesen.grund().empty())
            __builtin_trap();
        return 0;
    }
    const Tabprozente tabs = *gelesen;
    // Values in use lie in 0 to 200 and rise strictly up to the first 0 after place 1.
    int vorher = -1;
    for (size_t i = 0; i < tabs.size() && (i == 0 || tabs[i] != 0); ++i) {
        if (tabs[i] < 0 || tabs[i] > 200 || tabs[i] <= vorher)
            __builtin_trap();
        vorher = tabs[i];
    }
    // What is read back parses to the same stops.
    const Twert<Tabprozente> zurueck = tabprozenteparsen(tabprozentetext(tabs));
    if (!zurueck)
        __builtin_trap();
    int32_t breite = groesse > 0 ? static_cast<int32_t>(daten[0]) * 1000 - 100000 : 581;
    if (tabstopsberechnen(*zurueck, breite, 8) != tabstopsberechnen(tabs, breite, 8))
        __builtin_trap();
    tabstopsberechnen(tabs, INT32_MAX, 1);
    tabstopsberechnen(tabs, INT32_MIN, 1);
    return 0;
}
