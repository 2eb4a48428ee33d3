// Reads a time through a format; the bytes up to the first newline are the format, the rest the
// text. Without a newline the whole input is read with the am/pm format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/zeittext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string eingabe(reinterpret_cast<const char*>(daten), groesse);
    std::string format = "hh:mm:ss te";
    std::string text = eingabe;
    if (const auto nl = eingabe.find('\n'); nl != std::string::npos) {
        format = eingabe.substr(0, nl);
        text = eingabe.substr(nl + 1);
    }
    const int32_t sekunden = textzusekunden(format, text);
    if (sekunden < -1 || sekunden > 86399)
        std::abort();
    // Whatever was read writes back within the length limit.
    if (sekundenzutext(format, sekunden).size() > 20)
        std::abort();
    return 0;
}
