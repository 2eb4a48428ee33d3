#include "session/gespraech.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/groessen.h"
#include "util/zeittext.h"

namespace {

int32_t saettigen(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string erstezehn(std::string text)
{
    if (text.size() > kostentextlaenge)
        text.resize(kostentextlaenge);
    return text;
}

}  // namespace

std::string dauertext(int32_t sekunden)
{
    return zahlzutext(sekunden / 60) + (sekunden % 60 >= 10 ? ":" : ":0") + zahlzutext(sekunden % 60);
}

Tzustand Tgespraech::zustand() const
{
    if (laeuft_)
        return modemgespraech_ ? Tzustand::waechtergespraech : Tzustand::nutzergespraech;
    return modemgespraech_ ? Tzustand::freinachwaechter : Tzustand::frei;
}

void Tgespraech::starten(const Tmoment& jetzt, std::optional<Tnummertarif> tarif, int64_t vorher)
{
    tarif_ = std::move(tarif);
    kostentext_.clear();
    altkosten_.clear();
    start_ = jetzt.wand;  // the one reading of the clock for the start
    startlauf_ = jetzt.lauf;
    const int64_t wand = zeitpunktzuhundertstel(jetzt.wand);
    if (vorher > 0 && vorher <= hundertstelprotag && wand >= vorher) {
        start_ = hundertstelzuzeitpunkt(wand - vorher);
        startlauf_ -= vorher;
    }
    laeuft_ = true;
}

std::optional<Tgespraechsende> Tgespraech::stoppen(const Tmoment& jetzt)
{
    if (!laeuft_)
        return std::nullopt;
    laeuft_ = false;
    const int64_t s = zeitpunktzuhundertstel(start_);
    const Tzeitpunkt ende = s < 0 ? jetzt.wand : hundertstelzuzeitpunkt(s + laenge(jetzt));
    return Tgespraechsende{start_, ende, kostentext_, modemgespraech_, laenge(jetzt)};
}

Tticken Tgespraech::ticken(const Tmoment& jetzt, bool traeger, bool ersteinstanz,
                           std::optional<Tnummertarif> tarif, std::optional<Tgespraechsende>& ende, int64_t vorher)
{
    traeger_ = traeger || ferntraeger_;
    traeger = traeger_;
    ende.reset();
    if (!ersteinstanz)
        return Tticken::nichts;
    if (!laeuft_ && !modemgespraech_ && traeger) {
        modemgespraech_ = true;
        starten(jetzt, std::move(tarif), vorher);
        return Tticken::gestartet;
    }
    if (laeuft_ && modemgespraech_ && !traeger) {
        ende = stoppen(jetzt);
        modemgespraech_ = false;
        return Tticken::gestoppt;
    }
    return Tticken::nichts;
}

Tfernwirkung Tgespraech::fernstarten(const Tmoment& jetzt, std::optional<Tnummertarif> tarif)
{
    if (laeuft_ && !modemgespraech_)
        return Tfernwirkung::laeuftschon;  // the user's call: the remote carrier is not raised
    ferntraeger_ = true;
    if (laeuft_)
        return Tfernwirkung::laeuftschon;
    modemgespraech_ = true;
    starten(jetzt, std::move(tarif));
    return Tfernwirkung::gestartet;
}

Tfernwirkung Tgespraech::fernstoppen(const Tmoment& jetzt, std::optional<Tgespraechsende>& ende)
{
    ferntraeger_ = false;
    ende = stoppen(jetzt);
    if (!ende)
        return Tfernwirkung::nichts;
    // A watch call ends as at the loss of its carrier; the user's call as at the user's Stop.
    modemgespraech_ = false;
    return Tfernwirkung::gestoppt;
}

int64_t Tgespraech::laenge(const Tmoment& jetzt) const
{
    return jetzt.lauf > startlauf_ ? jetzt.lauf - startlauf_ : 0;
}

int32_t angezeigtesekunden(int64_t laenge)
{
    // The one rounding of a length, within the day the field shows.
    return static_cast<int32_t>(Tdauer{std::max<int64_t>(laenge, 0) % hundertstelprotag}.ganzesekunden());
}

int32_t Tgespraech::dauersekunden(const Tmoment& jetzt) const
{
    return angezeigtesekunden(laenge(jetzt));
}

std::string Tgespraech::dauertext(const Tmoment& jetzt) const
{
    return ::dauertext(dauersekunden(jetzt));
}

int32_t Tgespraech::laufhundertstel(const Tmoment& jetzt) const
{
    return saettigen(laenge(jetzt));
}

std::optional<Tnummerkosten> Tgespraech::eintragskosten(const Tmoment& jetzt) const
{
    if (!laeuft_ || !tarif_)
        return std::nullopt;
    return nummerkosten(tagvon(start_), sekundevon(start_), laufhundertstel(jetzt), *tarif_);
}

std::optional<Tnummerkosten> Tgespraech::eintragskosten(const Tmoment& jetzt, double getippteminuten) const
{
    if (laeuft_ || !tarif_)
        return eintragskosten(jetzt);
    return vorschaukosten(jetzt.wand, getippteminuten, *tarif_);
}

int32_t getipptehundertstel(double minuten)
{
    // Minutes beyond what 32 bits of hundredths hold are held there; NaN is no time.
    return std::isnan(minuten) ? 0 : saettigen(std::llround(std::clamp(minuten, 0.0, 1e6) * 6000));
}

Tnummerkosten vorschaukosten(const Tzeitpunkt& ab, double minuten, const Tnummertarif& tarif)
{
    return nummerkosten(tagvon(ab), sekundevon(ab), getipptehundertstel(minuten), tarif);
}

bool Tgespraech::kostenmelden(const std::string& text)
{
    kostentext_ = erstezehn(text);
    if (kostentext_ == altkosten_)
        return false;
    altkosten_ = kostentext_;
    return true;
}
