#include "calllog/vergleich.h"

std::optional<Tbetrag> anrufkosten(const Tanruf& anruf, const Ttarif& tarif)
{
    return kosten(tarif, {anrufstarttag(anruf), anruf.beginn}, Tdauer::sekunden(anruf.dauer)).betrag;
}

Tvergleich vergleichen(const Tmonatsdaten& monat, const Ttarif& tarif)
{
    Tvergleich v;
    v.nichtlesbar = monat.nichtlesbar;
    v.neu.reserve(monat.anrufe.size());
    for (const Tanruf& a : monat.anrufe) {
        if (a.kostenbekannt)
            v.altsumme += a.kosten;
        else
            ++v.altunbekannt;
        const std::optional<Tbetrag> neu = anrufkosten(a, tarif);
        v.neu.push_back(neu);
        if (!neu) {
            ++v.nichtberechnet;
            continue;
        }
        v.neusumme += *neu;
        if (a.kostenbekannt) {
            v.neubekannt += *neu;
            v.altbekannt += a.kosten;
            ++v.beidebekannt;
        }
    }
    return v;
}
