#include "session/gespraech.h"

#include <algorithm>
#include <limits>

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

void Tgespraech::starten(const Tzeitpunkt& jetzt, std::optional<Tnummertarif> tarif)
{
    tarif_ = std::move(tarif);
    kostentext_.clear();
    altkosten_.clear();
    start_ = jetzt;  // the one reading of the clock for the start
    laeuft_ = true;
}

std::optional<Tgespraechsende> Tgespraech::stoppen(const Tzeitpunkt& jetzt)
{
    if (!laeuft_)
        return std::nullopt;
    laeuft_ = false;
    return Tgespraechsende{start_, jetzt, kostentext_, modemgespraech_};
}

Tticken Tgespraech::ticken(const Tzeitpunkt& jetzt, bool traeger, bool ersteinstanz,
                           std::optional<Tnummertarif> tarif, std::optional<Tgespraechsende>& ende)
{
    traeger_ = traeger || ferntraeger_;
    traeger = traeger_;
    ende.reset();
    if (!ersteinstanz)
        return Tticken::nichts;
    if (!laeuft_ && !modemgespraech_ && traeger) {
        modemgespraech_ = true;
        starten(jetzt, std::move(tarif));
        return Tticken::gestartet;
    }
    if (laeuft_ && modemgespraech_ && !traeger) {
        ende = stoppen(jetzt);
        modemgespraech_ = false;
        return Tticken::gestoppt;
    }
    return Tticken::nichts;
}

Tfernwirkung Tgespraech::fernstarten(const Tzeitpunkt& jetzt, std::optional<Tnummertarif> tarif)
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

Tfernwirkung Tgespraech::fernstoppen(const Tzeitpunkt& jetzt, std::optional<Tgespraechsende>& ende)
{
    ferntraeger_ = false;
    ende = stoppen(jetzt);
    if (!ende)
        return Tfernwirkung::nichts;
    // A watch call ends as at the loss of its carrier; the user's call as at the user's Stop.
    modemgespraech_ = false;
    return Tfernwirkung::gestoppt;
}

int32_t Tgespraech::dauersekunden(const Tzeitpunkt& jetzt) const
{
    const int64_t a = zeitpunktzuhundertstel(start_);
    const int64_t b = zeitpunktzuhundertstel(jetzt);
    if (a < 0 || b < 0)
        return 0;
    // The part of a day, truncated towards zero, then rounded to whole seconds.
    const int64_t rest = (b - a) % hundertstelprotag;
    const int64_t sekunden = rest >= 0 ? (rest + 50) / 100 : -((-rest + 50) / 100);
    return static_cast<int32_t>(sekunden);
}

std::string Tgespraech::dauertext(const Tzeitpunkt& jetzt) const
{
    return ::dauertext(dauersekunden(jetzt));
}

int32_t Tgespraech::laufhundertstel(const Tzeitpunkt& jetzt) const
{
    const int64_t tage = static_cast<int64_t>(tagvon(jetzt)) - tagvon(start_);
    return saettigen((tage * sekundenprotag + (sekundevon(jetzt) - sekundevon(start_))) * 100);
}

std::optional<Tnummerkosten> Tgespraech::eintragskosten(const Tzeitpunkt& jetzt) const
{
    if (!laeuft_ || !tarif_)
        return std::nullopt;
    return nummerkosten(tagvon(start_), sekundevon(start_), laufhundertstel(jetzt), *tarif_);
}

bool Tgespraech::kostenmelden(const std::string& text)
{
    kostentext_ = erstezehn(text);
    if (kostentext_ == altkosten_)
        return false;
    altkosten_ = kostentext_;
    return true;
}
