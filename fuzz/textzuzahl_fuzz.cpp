// Reads arbitrary bytes as a whole number; a number read writes back and reads again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/zeittext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string text(reinterpret_cast<const char*>(daten), groesse);
    const int32_t wert = textzuzahl(text);
    if (textzuzahl(zahlzutext(wert)) != wert)
        std::abort();
    return 0;
}
