#include "session/anzeige.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

Tdauer dauerlesen(const std::string& text)
{
    std::string t = text;
    const auto doppelpunkt = t.find(':');
    if (doppelpunkt != std::string::npos)
        t[doppelpunkt] = '.';
    // Minutes beyond any call are held where 64 bits of hundredths still count them.
    const double v = std::clamp(textzubetrag(t), -1e9, 1e9);
    if (std::isnan(v))
        return {};
    if (doppelpunkt == std::string::npos)
        return {std::llround(v * 6000)};
    // The digits after the colon are seconds: "5:30" is 5 minutes and 30 seconds.
    return {std::llround(std::trunc(v) * 6000 + bruchteil(v) * 10000)};
}

std::optional<Tdauer> dauerwert(std::string_view text)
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

Tgitterbetraege gitterbetraege(Tdauer dauer)
{
    Tgitterbetraege z{};
    // Each amount is what its cell charges; the moment plays no part in a fixed band.
    for (int zeile = 1; zeile < gitterzeilen; ++zeile)
        for (int spalte = 2; spalte < gitterspalten; ++spalte)
            if (const auto bz = bandzone({spalte, zeile}))
                z[static_cast<size_t>(zeile)][static_cast<size_t>(spalte)] = kosten(*bz, {}, dauer).betrag;
    return z;
}

bool bandmarkiert(const Tanzeige& anzeige, Ttarifzeit band)
{
    return band == anzeige.baender.bis95 || band == anzeige.baender.neu96;
}

namespace {

// Marker, cost and gauge over amounts already in a.
void bandundkosten(Tanzeige& a, const std::optional<Tkosten>& kosten, const Tzeitpunkt& jetzt)
{
    const auto minute = static_cast<int16_t>(sekundevon(jetzt) / 60);
    a.baender = tarifplan(wochenendtag(tagvon(jetzt)), minute);
    if (kosten && kosten->betrag) {
        a.kosten = *kosten->betrag;
        a.zeiger = gerundet(kosten->anteil() * zeigerskala);
    } else {
        a.kosten.reset();
        a.zeiger = 0;
    }
}

}  // namespace

Tanzeige anzeigeberechnen(Tdauer dauer, const std::optional<Tkosten>& kosten, const Tzeitpunkt& jetzt)
{
    Tanzeige a;
    a.betraege = gitterbetraege(dauer);
    bandundkosten(a, kosten, jetzt);
    return a;
}

const Tanzeige& Tanzeigerechner::berechnen(Tdauer dauer, const std::optional<Tkosten>& kosten, const Tzeitpunkt& jetzt)
{
    if (!dauer_ || *dauer_ != dauer) {
        anzeige_.betraege = gitterbetraege(dauer);
        dauer_ = dauer;
    }
    bandundkosten(anzeige_, kosten, jetzt);
    return anzeige_;
}
