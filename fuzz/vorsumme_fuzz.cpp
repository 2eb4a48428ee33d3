// The total read back from a month file of any content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calllog/protokoll.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    std::string inhalt(reinterpret_cast<const char*>(daten), groesse);
    const Tbetrag summe = vorsummeausinhalt(inhalt);
    // The last line alone gives its own total or 0, never something in between.
    size_t anfang = inhalt.rfind('\n');
    std::string letzte = anfang == std::string::npos ? inhalt : inhalt.substr(anfang + 1);
    const Tbetrag eigene = vorsummelesen(letzte);
    if (eigene != Tbetrag{} && eigene != summe)
        __builtin_trap();
    return 0;
}
