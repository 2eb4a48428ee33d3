#include "tariff/tarif.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t tageslaenge = hundertstelprotag;
constexpr int64_t minutenlaenge = 6000;
// The longest length charged: what the entry's walk counts in 32 bits of hundredths.
constexpr int64_t laengstedauer = std::numeric_limits<int32_t>::max();

int64_t gehalten(Tdauer dauer)
{
    return std::clamp<int64_t>(dauer.hundertstel, 0, laengstedauer);
}

// One operator() per kind of Ttarif.
struct Tkostenregel {
    Tbeginn beginn;
    Tdauer dauer;

    // The band walk: the units that begin within one row of the schedule all have that
    // row's band, so the walk takes them row by row instead of unit by unit.
    Tkosten operator()(const Tzonentarif& tarif) const
    {
        if (beginn.tag < 0 || beginn.tag > letztertag)
            return {};
        Tagnummer tag = beginn.tag;
        int64_t t = int64_t{std::max(beginn.sekunde, 0)} * 100;
        // 24:00:00 is the next day's midnight.
        tag += static_cast<Tagnummer>(t / tageslaenge);
        t %= tageslaenge;
        bool wochenende = wochenendtag(tag);
        int64_t rest = gehalten(dauer);
        Tkosten k;
        Tbetrag summe;
        for (;;) {
            // Every minute of a day has a row, and every row a band of both tariffs.
            const auto e = zoneneinheit(tarif.zone, wochenende, static_cast<int16_t>(t / minutenlaenge));
            if (!e)
                return {};
            const int64_t l = e->takt.hundertstel;
            k.band = e->band;
            k.einheit = e->takt;
            if (rest <= 0)
                break;  // a call of no length: the band it would begin in, no unit
            const int64_t zeilenende = (int64_t{e->bis} + 1) * minutenlaenge;
            const int64_t n = std::min(einheitenzahl({zeilenende - t}, e->takt), einheitenzahl({rest}, e->takt));
            summe += e->preis * n;
            rest -= n * l;
            t += n * l;
            if (rest <= 0) {
                k.angebrochen = {rest < 0 ? rest + l : 0};
                break;
            }
            if (t >= tageslaenge) {
                tag += static_cast<Tagnummer>(t / tageslaenge);
                t %= tageslaenge;
                wochenende = wochenendtag(tag);
            }
        }
        k.betrag = summe;
        return k;
    }

    // The grid's cell: the units begun over the length, all of its band.
    Tkosten operator()(const Tbandzone& bz) const
    {
        const auto takt = tariftakt(bz.band, bz.zone);
        const auto preis = tarifpreis(bz.band, bz.zone);
        if (!takt || !preis)
            return {};
        const int64_t d = gehalten(dauer);
        return {*preis * einheitenzahl({d}, *takt), {d % takt->hundertstel}, *takt, bz.band};
    }

    Tkosten operator()(const Tnummertarif& tarif) const
    {
        if (beginn.tag < 0 || beginn.tag > letztertag)
            return {};
        const Tnummerkosten k =
            nummerkosten(beginn.tag, beginn.sekunde, static_cast<int32_t>(gehalten(dauer)), tarif);
        return {Tbetrag{k.kosten}, {k.angebrochen}, {k.einheitsdauer}, std::nullopt};
    }

    // A provider's blocks: those that begin while one row is in force all have its price,
    // so the walk takes them stretch by stretch, up to the next minute at which a row
    // begins or ends, or to the day's end.
    Tkosten operator()(const Tanbietertarif& tarif) const
    {
        if (beginn.tag < 0 || beginn.tag > letztertag || tarif.takt.erster <= 0 || tarif.takt.folgender <= 0)
            return {};
        Tagnummer tag = beginn.tag;
        int64_t t = int64_t{std::max(beginn.sekunde, 0)} * 100;
        tag += static_cast<Tagnummer>(t / tageslaenge);
        t %= tageslaenge;
        if (tag > letztertag)
            return {};
        Ttagesart art = tagesart(tag);
        const int64_t erster = int64_t{tarif.takt.erster} * 100, folgender = int64_t{tarif.takt.folgender} * 100;
        int64_t rest = gehalten(dauer);
        Tkosten k;
        k.einheit = {erster};
        if (rest <= 0) {
            // No block begun: nothing to pay, where the provider has a price at all.
            if (!zeileinkraft(tarif.zeilen, tag, art, static_cast<int16_t>(t / minutenlaenge)))
                return {};
            k.betrag = Tbetrag{};
            return k;
        }
        // Price per minute times seconds, summed exactly.
        int64_t summe = 0;
        bool erstenoch = true;
        for (;;) {
            const Tpreiszeile* z = zeileinkraft(tarif.zeilen, tag, art, static_cast<int16_t>(t / minutenlaenge));
            if (!z)
                return {};  // a block begins where the provider has no price
            int64_t n = 1;
            int64_t laenge = erster;
            if (!erstenoch) {
                int64_t grenze = tageslaenge;
                for (const Tpreiszeile& r : tarif.zeilen)
                    for (const int64_t m : {int64_t{r.von}, int64_t{r.bis}})
                        if (const int64_t g = m * minutenlaenge; g > t && g < grenze)
                            grenze = g;
                laenge = folgender;
                n = std::min((grenze - t + laenge - 1) / laenge, (rest + laenge - 1) / laenge);
            }
            erstenoch = false;
            summe += z->preis * (laenge / 100) * n;
            rest -= n * laenge;
            t += n * laenge;
            if (rest <= 0) {
                k.angebrochen = {rest < 0 ? rest + laenge : 0};
                k.einheit = {laenge};
                break;
            }
            if (t >= tageslaenge) {
                tag += static_cast<Tagnummer>(t / tageslaenge);
                t %= tageslaenge;
                if (tag > letztertag)
                    return {};
                art = tagesart(tag);
            }
        }
        // In 1/(60 × preiseinheit) Pfennig; rounded once, half up.
        constexpr int64_t nenner = 60 * preiseinheit;
        const int64_t zaehler = summe + tarif.einwahl * 60;
        k.betrag = Tbetrag::pfennig((zaehler + nenner / 2) / nenner);
        return k;
    }
};

}  // namespace

Tbeginn beginnvon(const Tzeitpunkt& z)
{
    return {tagvon(z), sekundevon(z)};
}

double Tkosten::anteil() const
{
    if (einheit.hundertstel == 0)
        return 0;
    const double q = static_cast<double>(angebrochen.hundertstel) / static_cast<double>(einheit.hundertstel);
    return q - std::trunc(q);
}

Tkosten kosten(const Ttarif& tarif, Tbeginn beginn, Tdauer dauer)
{
    return std::visit(Tkostenregel{beginn, dauer}, tarif);
}

std::string tarifname(const Ttarif& tarif)
{
    if (const auto* z = std::get_if<Tzonentarif>(&tarif))
        return zonenname(z->zone);
    if (const auto* bz = std::get_if<Tbandzone>(&tarif))
        return zonenname(bz->zone);
    if (const auto* a = std::get_if<Tanbietertarif>(&tarif))
        return a->anbieter;
    return {};
}

bool inkraft(const Ttarif& tarif, Tagnummer tag)
{
    if (const auto* a = std::get_if<Tanbietertarif>(&tarif))
        return std::any_of(a->zeilen.begin(), a->zeilen.end(), [tag](const Tpreiszeile& z) { return z.giltamtag(tag); });
    std::optional<bool> alt;
    if (const auto* z = std::get_if<Tzonentarif>(&tarif))
        alt = bis1995(z->zone);
    else if (const auto* bz = std::get_if<Tbandzone>(&tarif))
        alt = bis1995(bz->zone);
    if (!alt)
        return true;
    return *alt == (tag < tarif1996beginn());
}

std::optional<Ttarifzeit> tarifband(const Ttarif& tarif, Tbeginn beginn)
{
    if (const auto* z = std::get_if<Tzonentarif>(&tarif))
        return beginn.tag < 0 ? std::nullopt : bandinkraft(z->zone, beginn.tag, beginn.sekunde);
    if (const auto* bz = std::get_if<Tbandzone>(&tarif))
        return bz->band;
    return std::nullopt;
}

std::vector<Twahltarif> zonentarife()
{
    std::vector<Twahltarif> z;
    z.reserve(allezonen.size());
    for (Ttarifzone zone : allezonen)
        z.push_back({zonenname(zone), Tzonentarif{zone}});
    return z;
}
