#include "calllog/vergleich.h"

#include <cmath>

#include "tariff/tariftabellen.h"


double eingebautkosten(Tagnummer starttag, int32_t beginn, int32_t dauer, int zone)
{
    if (starttag < 0 || zone < zoneort || zone > zonefern)
        return -1;
    const Ttarifbaender b = tarifplan(wochenendtag(starttag), static_cast<int16_t>(beginn / 60));
    const int zeit = zone <= zonefern95 ? b.bis95 : b.neu96;
    const double preis = zeit > 0 ? tarifpreis(zeit, zone) : -1;
    if (preis <= 0)
        return -1;
    return dauer <= 0 ? 0 : einheitenzahl(dauer / 60.0, tariftakt(zeit, zone)) * preis;
}

double tarifkosten(Tagnummer starttag, int32_t beginn, int32_t dauer, const Tnummertarif& tarif)
{
    if (starttag < 0)
        return -1;
    return nummerkosten(starttag, beginn, dauer * 100, tarif).kosten / 10000.0;
}

Tvergleich vergleichen(const Tmonatsdaten& monat, const Tvergleichstarif& tarif)
{
    Tvergleich v;
    v.nichtlesbar = monat.nichtlesbar;
    v.neu.reserve(monat.anrufe.size());
    for (const Tanruf& a : monat.anrufe) {
        if (a.kostenbekannt)
            v.altsumme += a.kosten;
        else
            ++v.altunbekannt;
        const Tagnummer tag = anrufstarttag(a);
        const double dm = tarif.eingebaut ? eingebautkosten(tag, a.beginn, a.dauer, tarif.zone)
                                          : tarifkosten(tag, a.beginn, a.dauer, tarif.tarif);
        const Tbetrag neu = dm < 0 ? Tbetrag{-1} : Tbetrag::ausdm(dm);
        v.neu.push_back(neu);
        if (dm < 0) {
            ++v.nichtberechnet;
            continue;
        }
        v.neusumme += neu;
        if (a.kostenbekannt) {
            v.neubekannt += neu;
            v.altbekannt += a.kosten;
            ++v.beidebekannt;
        }
    }
    return v;
}
