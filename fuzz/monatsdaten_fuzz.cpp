// The month file reader and everything built on its records, on any bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calllog/auswertung.h"
#include "calllog/export.h"
#include "calllog/monatsdaten.h"
#include "calllog/vergleich.h"
#include "tariff/tarif.h"
#include "tariff/telekomtarif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string_view inhalt(reinterpret_cast<const char*>(daten), groesse);
    const Tmonatsdaten d = monatsdatenlesen(inhalt);

    // Every line is either skipped, read or counted, never more than once.
    size_t zeilen = 0;
    zeilendurchlaufen(inhalt, [&](std::string_view) { ++zeilen; });
    if (d.anrufe.size() + static_cast<size_t>(d.nichtlesbar) > zeilen)
        __builtin_trap();
    for (const Tanruf& a : d.anrufe) {
        if (a.beginn < 0 || a.beginn >= 86400 || a.ende < 0 || a.ende >= 86400 || a.dauer < 0 ||
            a.dauer >= 86400 || a.monat < 1 || a.monat > 12 || (!a.kostenbekannt && a.kosten != Tbetrag{}))
            __builtin_trap();
        // The writer's line reads back as the same record, with the amounts in whole
        // Pfennig and the entry as written.
        Tanruf zurueck;
        if (!anruflesen(anrufzeile(a), zurueck))
            __builtin_trap();
        Tanruf gerundet = a;
        gerundet.kosten = Tbetrag::pfennig(a.kosten.ganzepfennig());
        gerundet.gesamt = Tbetrag::pfennig(a.gesamt.ganzepfennig());
        zurueck.eintrag = a.eintrag;
        if (!(zurueck == gerundet))
            __builtin_trap();
        if (anrufstarttag(a) < -1)
            __builtin_trap();
    }

    const Tjahresauswertung w = jahrauswerten(1996, {{3, d}}, {1996, 3, 15, 12, 0, 0, 0});
    if (w.gesamt.anrufe != static_cast<int>(d.anrufe.size()))
        __builtin_trap();
    const Ttarif nah = Tzonentarif{Ttarifzone::nah};
    Tnummertarif r50;
    telekomtarif(r50, 2);
    if (vergleichen(d, nah).neu.size() != d.anrufe.size() || vergleichen(d, r50).neu.size() != d.anrufe.size())
        __builtin_trap();
    if (csvexport(d.anrufe).rfind("\xEF\xBB\xBF", 0) != 0)
        __builtin_trap();
    htmlexport("x", d.anrufe);
    return 0;
}
