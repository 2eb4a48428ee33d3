// Reads arbitrary bytes as an amount, then writes amounts of arbitrary bit patterns back as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/zeittext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string text(reinterpret_cast<const char*>(daten), groesse);
    const double wert = textzubetrag(text);
    if (betragzutext(wert, 0, 2, ',', '.').size() > 255)
        std::abort();

    // The first bytes as a double of any value, NaN and infinities included.
    if (groesse >= sizeof(double) + 4) {
        double roh;
        std::memcpy(&roh, daten, sizeof roh);
        const int breite = daten[8];
        const int stellen = static_cast<int8_t>(daten[9]);
        const std::string aus = betragzutext(roh, breite, stellen, static_cast<char>(daten[10]),
                                             static_cast<char>(daten[11]));
        if (aus.size() > 255)
            std::abort();
    }
    return 0;
}
