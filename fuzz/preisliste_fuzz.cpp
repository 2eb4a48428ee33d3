// A price list of any content: read without fault; one that reads is written as the
// store and read back to the same providers, and each destination prices a call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tariff/preisliste.h"
#include "tariff/tarif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string text(reinterpret_cast<const char*>(daten), groesse);
    const Tpreisliste liste = preislistelesen(text);
    if (!liste.ok()) {
        if (!liste.anbieter.empty())
            __builtin_trap();  // an error keeps nothing
        return 0;
    }
    if (preislistelesen(preislistetext(liste.anbieter)).anbieter != liste.anbieter)
        __builtin_trap();
    const Tbeginn beginn{datumzutagnummer(4, 3, 1996), 17 * 3600 + 59 * 60};
    for (const Tanbieter& a : liste.anbieter)
        for (const Tanbieterziel& z : a.ziele) {
            const Tanbietertarif t{anbietertext(a), a.vorwahl, zieltext(z), a.takt, a.einwahl, z.zeilen};
            const Tkosten k = kosten(t, beginn, Tdauer::sekunden(3600));
            if (k.betrag && *k.betrag < Tbetrag{})
                __builtin_trap();
        }
    return 0;
}
