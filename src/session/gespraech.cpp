/*
 * Keeps one call's start, state flags and tariff, and works out length and cost anew whenever
 * asked. The start is held twice: start_ by the wall clock dates the call, startlauf_ by the
 * monotonic clock measures it. Starts by the user, a tick or a remote command all go through
 * starten, and ends through stoppen. Neither touches modemgespraech_, so ticken and the remote
 * commands set it before a start and clear it after a stop.
 */
#include "session/gespraech.h"

#include <algorithm>

#include "util/zeittext.h"

namespace {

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

void Tgespraech::starten(const Tmoment& jetzt, std::optional<Ttarif> tarif, int64_t vorher)
{
    tarif_ = std::move(tarif);
    kostentext_.clear();
    altkosten_.clear();
    start_ = jetzt.wand;  // the one reading of the clock for the start
    startlauf_ = jetzt.lauf;
    const int64_t wand = zeitpunktzuhundertstel(jetzt.wand);
    // With vorher 6000 both starts move back one minute, so laenge counts the minute already
    // spoken. A vorher outside the limits, or larger than the wall time itself, moves neither.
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
    const Tzeitpunkt ende = s < 0 ? jetzt.wand : hundertstelzuzeitpunkt(s + laenge(jetzt).hundertstel);
    std::optional<Tbetrag> kosten;
    if (tarif_)
        kosten = gespraechskosten(*tarif_, start_, laenge(jetzt)).betrag;
    return Tgespraechsende{start_, ende, kosten, tarif_, modemgespraech_, laenge(jetzt)};
}

Tticken Tgespraech::ticken(const Tmoment& jetzt, bool traeger, bool ersteinstanz,
                           std::optional<Ttarif> tarif, std::optional<Tgespraechsende>& ende, int64_t vorher)
{
    traeger_ = traeger || ferntraeger_;
    traeger = traeger_;
    ende.reset();
    if (!ersteinstanz)
        return Tticken::nichts;
    // After the user stops a watch call modemgespraech_ is still set, which keeps a carrier that
    // is still up from starting the next call at once.
    if (!laeuft_ && !modemgespraech_ && traeger) {
        modemgespraech_ = true;
        starten(jetzt, std::move(tarif), vorher);
        return Tticken::gestartet;
    }
    if (laeuft_ && modemgespraech_ && !traeger) {
        // The record copies modemgespraech_, so the flag may be cleared only after stoppen.
        ende = stoppen(jetzt);
        modemgespraech_ = false;
        return Tticken::gestoppt;
    }
    return Tticken::nichts;
}

Tfernwirkung Tgespraech::fernstarten(const Tmoment& jetzt, std::optional<Ttarif> tarif)
{
    if (laeuft_ && !modemgespraech_)
        return Tfernwirkung::laeuftschon;  // the user's call: the remote carrier is not raised
    // Raised even when a watch call already runs, so that call then outlasts the loss of the
    // line's carrier.
    ferntraeger_ = true;
    if (laeuft_)
        return Tfernwirkung::laeuftschon;
    modemgespraech_ = true;
    starten(jetzt, std::move(tarif));
    return Tfernwirkung::gestartet;
}

Tfernwirkung Tgespraech::fernstoppen(const Tmoment& jetzt, std::optional<Tgespraechsende>& ende)
{
    // Lowered even when no call runs. Left up after a stop, it would make the next tick of the
    // first instance start a watch call again.
    ferntraeger_ = false;
    ende = stoppen(jetzt);
    if (!ende)
        return Tfernwirkung::nichts;
    // A watch call ends as at the loss of its carrier; the user's call as at the user's Stop.
    modemgespraech_ = false;
    return Tfernwirkung::gestoppt;
}

Tdauer Tgespraech::laenge(const Tmoment& jetzt) const
{
    return {jetzt.lauf > startlauf_ ? jetzt.lauf - startlauf_ : 0};
}

int32_t angezeigtesekunden(Tdauer laenge)
{
    // The one rounding of a length, within the day the field shows.
    return static_cast<int32_t>(Tdauer{std::max<int64_t>(laenge.hundertstel, 0) % hundertstelprotag}.ganzesekunden());
}

int32_t Tgespraech::dauersekunden(const Tmoment& jetzt) const
{
    return angezeigtesekunden(laenge(jetzt));
}

std::string Tgespraech::dauertext(const Tmoment& jetzt) const
{
    return ::dauertext(dauersekunden(jetzt));
}

std::optional<Tnummertarif> Tgespraech::eintragstarif() const
{
    if (const auto* t = tarif_ ? std::get_if<Tnummertarif>(&*tarif_) : nullptr)
        return *t;
    return std::nullopt;
}

std::optional<Tkosten> Tgespraech::kosten(const Tmoment& jetzt) const
{
    if (!laeuft_ || !tarif_)
        return std::nullopt;
    return gespraechskosten(*tarif_, start_, laenge(jetzt));
}

Tkosten gespraechskosten(const Ttarif& tarif, const Tzeitpunkt& start, Tdauer laenge)
{
    Tdauer dauer{std::max<int64_t>(laenge.hundertstel, 0)};
    // Under an entry's tariff 9040 hundredths are charged as they are; under any other they become
    // 90 seconds first.
    if (!std::holds_alternative<Tnummertarif>(tarif))
        dauer = Tdauer::sekunden(dauer.ganzesekunden());
    return ::kosten(tarif, beginnvon(start), dauer);
}

bool Tgespraech::kostenmelden(const std::string& text)
{
    kostentext_ = erstezehn(text);
    // Only the cut texts are compared, so a change past the tenth character reports nothing.
    // starten empties altkosten_, so a call's first non-empty text reports true.
    if (kostentext_ == altkosten_)
        return false;
    altkosten_ = kostentext_;
    return true;
}
