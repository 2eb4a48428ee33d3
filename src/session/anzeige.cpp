#include "session/anzeige.h"
#include "session/gespraech.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/kalender.h"
#include "util/zeittext.h"

const char* const bandmarke = "-->";

namespace {

double bruchteil(double x)
{
    return x - std::trunc(x);
}

int32_t gerundet(double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<int32_t>(std::clamp(std::round(x), -2147483648.0, 2147483647.0));
}

std::string betrag(double dm)
{
    return betragzutext(dm, 0, 2, '.', 0);
}

}  // namespace

std::optional<Tbandzone> bandzone(Tzelle zelle)
{
    if (zelle.spalte < 2 || zelle.spalte > zonenzahl + 1 || zelle.zeile < 1 ||
        zelle.zeile > zeitenzahl)
        return std::nullopt;
    const auto band = static_cast<Ttarifzeit>(zelle.zeile);
    const auto zone = static_cast<Ttarifzone>(zelle.spalte - 1);
    if (tarifpreis(band, zone) <= 0)
        return std::nullopt;
    return Tbandzone{band, zone};
}

Tzelle zellevon(Tbandzone bz)
{
    return {bz.zone + 1, bz.band};
}

int zellenschluessel(Tzelle zelle)
{
    return zelle.spalte * 10 + zelle.zeile;
}

Tzelle zellevonschluessel(int schluessel)
{
    return {schluessel / 10, schluessel % 10};
}

double dauerlesen(const std::string& text)
{
    std::string t = text;
    const auto doppelpunkt = t.find(':');
    if (doppelpunkt == std::string::npos)
        return textzubetrag(t);
    // The digits after the colon are seconds: "5:30" is 5.5 minutes.
    t[doppelpunkt] = '.';
    const double v = textzubetrag(t);
    return std::trunc(v) + bruchteil(v) * 100 / 60;
}

std::optional<double> dauerwert(std::string_view text)
{
    const auto ziffer = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < text.size() && ziffer(text[i]))
        ++i;
    if (i == 0 || i > dauerminutenstellen)
        return std::nullopt;
    if (i < text.size()) {
        const char trenner = text[i];
        const std::string_view rest = text.substr(i + 1);
        if (rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), ziffer))
            return std::nullopt;
        // Seconds begin with their tens, so a first digit above 5 could never become 59 or less.
        if (trenner == ':' ? !rest.empty() && rest[0] > '5' : trenner != ',' && trenner != '.')
            return std::nullopt;
    }
    return dauerlesen(std::string(text));
}


// The amount of a band and zone for a duration: the units begun times the price.
std::string zellenbetrag(double minuten, int zeit, int zone)
{
    return betrag(einheitenzahl(minuten, tariftakt(zeit, zone)) * tarifpreis(zeit, zone));
}

std::array<std::array<std::string, gitterspalten>, gitterzeilen> gitterbetraege(double minuten)
{
    std::array<std::array<std::string, gitterspalten>, gitterzeilen> z;
    z[0][0] = kostenvergleichtext;
    for (int b = 1; b <= zeitenzahl; ++b)
        z[b][0] = zeittext(b);
    for (int zone = 1; zone <= zonenzahl; ++zone)
        z[0][zone + 1] = zonentext(zone);
    for (int b = 1; b <= zeitenzahl; ++b)
        for (int zone = 1; zone <= zonenzahl; ++zone)
            if (tarifpreis(b, zone) > 0)
                z[b][zone + 1] = zellenbetrag(minuten, b, zone);
    return z;
}

namespace {

// Marker, cost and gauge over amounts already in a.
void bandundkosten(Tanzeige& a, double minuten, Tzelle zelle, bool eintraggewaehlt,
                   const std::optional<Tnummerkosten>& eintragskosten, const Tzeitpunkt& jetzt)
{
    const auto minute = static_cast<int16_t>(sekundevon(jetzt) / 60);
    a.baender = tarifplan(wochenendtag(tagvon(jetzt)), minute);
    for (int r = 1; r <= zeitenzahl; ++r)
        a.zellen[r][1] = r == a.baender.bis95 || r == a.baender.neu96 ? bandmarke : "";

    const std::optional<Tbandzone> bz = bandzone(zelle);
    if (!eintraggewaehlt && bz) {
        const double u = minuten * 60 / tariftakt(bz->band, bz->zone);
        a.kostentext = a.zellen[zelle.zeile][zelle.spalte];
        a.zeiger = gerundet(bruchteil(u) * zeigerskala);
    } else if (eintraggewaehlt && eintragskosten) {
        a.kostentext = betrag(eintragskosten->kosten / 10000.0);
        a.zeiger.reset();
        if (eintragskosten->einheitsdauer != 0)
            a.zeiger = gerundet(bruchteil(static_cast<double>(eintragskosten->angebrochen) /
                                          eintragskosten->einheitsdauer) * zeigerskala);
    } else {
        a.kostentext.clear();
        a.zeiger = 0;
    }
}

}  // namespace

Tanzeige anzeigeberechnen(double minuten, Tzelle zelle, bool eintraggewaehlt,
                          const std::optional<Tnummerkosten>& eintragskosten, const Tzeitpunkt& jetzt)
{
    Tanzeige a;
    a.zellen = gitterbetraege(minuten);
    bandundkosten(a, minuten, zelle, eintraggewaehlt, eintragskosten, jetzt);
    return a;
}

const Tanzeige& Tanzeigerechner::berechnen(double minuten, Tzelle zelle, bool eintraggewaehlt,
                                           const std::optional<Tnummerkosten>& eintragskosten,
                                           const Tzeitpunkt& jetzt)
{
    // NaN never equals itself; a duration that reads as NaN is recomputed each time.
    if (!minuten_ || *minuten_ != minuten) {
        anzeige_.zellen = gitterbetraege(minuten);
        minuten_ = minuten;
    }
    bandundkosten(anzeige_, minuten, zelle, eintraggewaehlt, eintragskosten, jetzt);
    return anzeige_;
}

std::string gespraechskosten(int64_t laenge, const Tzeitpunkt& start, Tzelle zelle,
                             const std::optional<Tnummertarif>& tarif)
{
    if (laenge < 0)
        laenge = 0;
    if (tarif) {
        const int32_t dauer = static_cast<int32_t>(std::min<int64_t>(laenge, std::numeric_limits<int32_t>::max()));
        const Tnummerkosten k = nummerkosten(tagvon(start), sekundevon(start), dauer, *tarif);
        return betrag(k.kosten / 10000.0);
    }
    const std::optional<Tbandzone> bz = bandzone(zelle);
    if (!bz)
        return {};
    // The duration as the field shows it.
    const int32_t sekunden = angezeigtesekunden(laenge);
    return zellenbetrag(static_cast<double>(sekunden / 60) + static_cast<double>(sekunden % 60) / 60, bz->band, bz->zone);
}
