/*
 * Prices a month's logged calls anew and adds them up beside the logged costs. Each overload of
 * vergleichen ends in the one that asks a function for every call's tariff. For a provider that
 * function finds the call's destination with anrufziel first.
 */
#include "calllog/vergleich.h"

#include <algorithm>

std::optional<Tbetrag> anrufkosten(const Tanruf& anruf, const Ttarif& tarif)
{
    // A call logged from 23:50 to 00:10 under 6 March is priced from 5 March, 23:50.
    return kosten(tarif, {anrufstarttag(anruf), anruf.beginn}, Tdauer::sekunden(anruf.dauer)).betrag;
}

Tvergleich vergleichen(const Tmonatsdaten& monat, const Ttarif& tarif)
{
    return vergleichen(monat, [&tarif](const Tanruf&) { return std::optional<Ttarif>(tarif); });
}

Tvergleich vergleichen(const Tmonatsdaten& monat, const std::function<std::optional<Ttarif>(const Tanruf&)>& tarif)
{
    Tvergleich v;
    v.nichtlesbar = monat.nichtlesbar;
    v.neu.reserve(monat.anrufe.size());
    for (const Tanruf& a : monat.anrufe) {
        if (a.kostenbekannt)
            v.altsumme += a.kosten;
        else
            ++v.altunbekannt;
        const std::optional<Ttarif> t = tarif(a);
        const std::optional<Tbetrag> neu = t ? anrufkosten(a, *t) : std::nullopt;
        // Pushed even when empty, so that neu[i] stays the result for anrufe[i].
        v.neu.push_back(neu);
        if (!neu) {
            ++v.nichtberechnet;
            continue;
        }
        v.neusumme += *neu;
        // Logged 1.00, unb. and 2.00 against new 0.80, 0.50 and none gives altsumme 3.00 and
        // neusumme 1.30, but differenz compares only the first call: -0.20.
        if (a.kostenbekannt) {
            v.neubekannt += *neu;
            v.altbekannt += a.kosten;
            ++v.beidebekannt;
        }
    }
    return v;
}

std::optional<Tzielangabe> anrufziel(const Tanruf& anruf, const Ttelefonbuch& buch, const Teintragszonen& zonen)
{
    const std::string_view eintrag = eintragsteile(anruf.eintrag).eintrag;
    if (eintrag.empty())
        return std::nullopt;
    // Zone names go before the phone book, so an entry text equal to one yields the bare zone.
    for (const Ttarifzone z : allezonen)
        if (eintrag == zonenname(z))
            return Tzielangabe{{}, z};
    // The entry the line names, as the log wrote it; the later of two alike, as the list chooses.
    for (int p = buch.anzahl(); p >= 1; --p) {
        const Tbucheintrag e = buch.eintrag(p);
        if (e.protokolltext() == eintrag)
            return eintragszielangabe(e, zonen);
    }
    // Empty text would pass this test too; it has already returned above.
    if (std::all_of(eintrag.begin(), eintrag.end(), [](char c) {
            return (c >= '0' && c <= '9') || std::string_view(" /-.()+").find(c) != std::string_view::npos;
        }))
        return Tzielangabe{std::string(eintrag), std::nullopt};
    return std::nullopt;
}

Tvergleich vergleichen(const Tmonatsdaten& monat, const Tanbieter& anbieter, const Ttelefonbuch& buch,
                       const Teintragszonen& zonen)
{
    return vergleichen(monat, [&](const Tanruf& a) -> std::optional<Ttarif> {
        const auto ziel = anrufziel(a, buch, zonen);
        if (!ziel)
            return std::nullopt;
        if (auto t = anbietertarif(anbieter, *ziel))
            return Ttarif(std::move(*t));
        return std::nullopt;
    });
}
