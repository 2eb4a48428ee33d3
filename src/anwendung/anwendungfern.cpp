// The application's answers to the remote control.
#include "anwendung/anwendung.h"



#include "remote/fernbefehl.h"
#include "util/cp1252.h"

namespace {

// A reason as the remote reply begins it: as a sentence.
std::string satzanfang(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the remote control

std::string Tanwendung::fernbefehl(const std::string& zeile)
{
    const auto h = handlung();
    const Twert<Tfernanfrage> gelesen = fernanfragelesen(zeile);
    if (!gelesen)
        return fernfehlertext(gelesen.grund());
    const Tfernanfrage& anfrage = *gelesen;
    const Tmoment moment = jetzt();
    switch (anfrage.art) {
    case Tfernart::start: {
        // An entry asked for while a call runs would charge nothing by it: refused, not ignored.
        if (!anfrage.eintrag.empty() && gespraech_.laeuft())
            return fernfehlertext("Es l\xC3\xA4uft schon ein Gespr\xC3\xA4" "ch" + laufendesgespraech(moment) +
                                  "; es l\xC3\xA4uft weiter wie bisher");
        if (!anfrage.eintrag.empty()) {
            // The entry is chosen as the user would choose it, so display and log follow it.
            const Twert<int> position = telefonbuch_.eintragfinden(anfrage.eintrag);
            if (!position)
                return fernfehlertext(satzanfang(position.grund()));
            eintragwaehlen(*position);
        }
        if (gespraech_.fernstarten(moment, gespraechstarif()) == Tfernwirkung::gestartet) {
            lampesetzen();
            anfangzeigen();
            dauerzeigen(moment);
        }
        break;
    }
    case Tfernart::stopp: {
        // As the window's Stop: a dial-out that runs ends too, hung up and unlocked.
        if (waehler_)
            waehler_->auflegen();
        const bool protokollieren = einstellungen_.protokoll;
        std::optional<Tgespraechsende> ende;
        if (gespraech_.fernstoppen(moment, ende) == Tfernwirkung::gestoppt && ende)
            gespraechbeendet(std::move(*ende), protokollieren);
        break;
    }
    case Tfernart::status:
        break;
    case Tfernart::waehlen: {
        // The entry by its remark or number, as the user would name it.
        const Twert<int> position = telefonbuch_.eintragfinden(anfrage.eintrag);
        if (!position)
            return fernfehlertext(satzanfang(position.grund()));
        if (!waehltgerade() && !gespraech_.laeuft()) {
            // The provider named is chosen as the user would choose it.
            if (!anfrage.anbieter.empty()) {
                anbieterneulesen();
                const Twert<int> anbieter = anbieterfinden(anbieter_, anfrage.anbieter);
                if (!anbieter)
                    return fernfehlertext(satzanfang(anbieter.grund()));
                anbieterwaehlen(*anbieter);
            }
            eintragwaehlen(*position);
        }
        if (!waehltgerade())
            if (const Tergebnis e = anwaehlen(); !e)
                return fernfehlertext(e.grund());
        return fernwahltext(wahlstand());
    }
    }
    // While the modem dials, that is the state; no call runs meanwhile.
    if (waehltgerade())
        return fernwahltext(wahlstand());
    // What the window shows: the running call, or the call that ran last.
    Tfernstatus status;
    status.laeuft = gespraech_.laeuft();
    status.modem = gespraech_.modemgespraech();
    if (status.laeuft) {
        status.dauer = stand_.dauertext;
        status.kosten = stand_.kostentext;
    } else if (letztes_) {
        status.dauer = letztes_->first;
        status.kosten = letztes_->second;
    } else {
        status.dauer = keingespraech;
    }
    return fernantworttext(status);
}

std::string Tanwendung::laufendesgespraech(const Tmoment& moment) const
{
    // " mit Oma (0301234) seit 1:05", or by what else charges it, as its log line names it.
    std::string text;
    if (stand_.eintrag > 0)
        text = " mit " + telefonbuch_.eintrag(stand_.eintrag).protokolltext();
    else if (gespraech_.tarif())
        text = " (" + tarifname(*gespraech_.tarif()) + ")";
    return text + " seit " + gespraech_.dauertext(moment);
}
