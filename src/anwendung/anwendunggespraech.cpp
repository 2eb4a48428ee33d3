// The application's running call: Start, Stop, the second, the sources of calls, the log.
#include "anwendung/anwendung.h"

#include <algorithm>

#include "calllog/auswertung.h"
#include "calllog/protokoll.h"
#include "session/titel.h"
#include "util/cp1252.h"
#include "anwendung/anwendungteile.h"

using namespace anwendungteil;

namespace {

// How long the title says that a Start began the running call anew.
constexpr int64_t neustarthinweis = 500;  // hundredths of a second

}  // namespace

// ---------------------------------------------------------------- the call

Tquellenwahl Tanwendung::quellenwahl() const
{
    const Tmodemwerte& m = einstellungen_.modem;
    return {m.modeman, m.nurwindowsports, m.geraet, m.netzschnittstelle};
}

void Tanwendung::start()
{
    const auto h = handlung();
    // A Start during a call begins it anew, and what ran before is not logged: said so.
    const bool neu = gespraech_.laeuft();
    const std::string davor = stand_.dauertext;
    const std::string kosten = stand_.kostentext;
    const Tmoment moment = jetzt();
    gespraech_.starten(moment, gespraechstarif());
    anfangzeigen();
    if (neu) {
        neustartbis_ = moment.lauf + neustarthinweis;
        melden(Tmeldung::Art::neustart, neustartmeldung(davor, kosten));
        titelsetzen();
    }
}

void Tanwendung::stopp()
{
    const auto h = handlung();
    if (waehler_)
        waehler_->auflegen();  // Stop and Beenden end a dial-out too
    const bool protokollieren = einstellungen_.protokoll;
    if (auto ende = gespraech_.stoppen(jetzt()))
        gespraechbeendet(std::move(*ende), protokollieren);
    titelsetzen();
}

void Tanwendung::ticken()
{
    const auto h = handlung();
    // A list imported on the command line joins within a few seconds.
    constexpr int anbieterpruefticks = 10;
    if (++anbieterticks_ >= anbieterpruefticks) {
        anbieterticks_ = 0;
        anbieterneulesen();
    }
    bool traeger = false;
    if (einstellungen_.ueberwachung && einstellungen_.modem.anrufquellen.traeger && waechter_) {
        Teigenerport eigen;
        if (waehler_)
            eigen = [this](const std::string& geraet) { return waehler_->eigenerdcd(geraet); };
        traeger = waechter_->verbindung(quellenwahl(), eigen);
        for (std::string& h : waechter_->hinweiseabholen())
            melden(Tmeldung::Art::modem, std::move(h));
    }
    linie_ = traeger;
    traegerschritt(jetzt(), 0);
}

void Tanwendung::traegerschritt(const Tmoment& moment, int64_t vorher)
{
    const bool traeger = linie_ || (einstellungen_.ueberwachung && anrufgemessen_);
    std::optional<Tgespraechsende> ende;
    // The log is decided before the stop, as at the user's Stop.
    const bool protokollieren = einstellungen_.protokoll;
    switch (gespraech_.ticken(moment, traeger, dienste_.ersteinstanz, gespraechstarif(), ende, vorher)) {
    case Tticken::gestartet:
        lampesetzen();
        anfangzeigen();
        break;
    case Tticken::gestoppt:
        if (ende)
            gespraechbeendet(std::move(*ende), protokollieren);
        break;
    case Tticken::nichts:
        break;
    }
    dauerzeigen(moment);
    grenzepruefen(moment);
    titelsetzen();
}

// ---------------------------------------------------------------- the calls of the sources

Tanrufquellenwahl Tanwendung::anrufquellen() const
{
    Tanrufquellenwahl wahl = einstellungen_.modem.anrufquellen;
    wahl.traeger = false;  // polled by the tick
    if (!einstellungen_.ueberwachung || !dienste_.ersteinstanz)
        wahl = Tanrufquellenwahl{false, false, false, false};
    return wahl;
}

void Tanwendung::anrufmelden(Tanrufquelle quelle, const Tanrufmeldung& meldung)
{
    const auto h = handlung();
    if (!dienste_.ersteinstanz || !einstellungen_.ueberwachung)
        return;
    const Tmoment moment = jetzt();
    const auto it = std::find_if(anrufe_.begin(), anrufe_.end(), [&](const Laufenderanruf& a) {
        return a.quelle == quelle && a.id == meldung.id;
    });
    if (meldung.art == Tanrufmeldung::Art::begonnen) {
        // Only calls that go out cost; one that comes in counts when that is ticked.
        if (it != anrufe_.end() || (meldung.richtung == Trichtung::eingehend && !einstellungen_.modem.eingehend))
            return;
        // Each source holds a bounded list; this bounds their sum.
        if (anrufe_.size() >= std::size_t{anrufquellenanzahl} * Tanrufliste::standardgrenze)
            return;
        const int64_t vorher = meldung.vorher > 0 && meldung.vorher <= hundertstelprotag ? meldung.vorher : 0;
        anrufe_.push_back({quelle, meldung.id, meldung.nummer, moment.lauf - vorher});
        anrufmessen(moment);
        return;
    }
    if (it == anrufe_.end())
        return;
    const bool gemessen = anrufgemessen_ && it == anrufe_.begin();
    anrufe_.erase(it);
    if (!gemessen)
        return;
    // The call metered has ended; another that runs meanwhile is metered next, from its begin.
    anrufgemessen_ = false;
    traegerschritt(moment, 0);
    anrufmessen(moment);
}

void Tanwendung::anrufmessen(const Tmoment& moment)
{
    if (anrufgemessen_ || anrufe_.empty() || !einstellungen_.ueberwachung)
        return;
    const Laufenderanruf& a = anrufe_.front();
    anrufgemessen_ = true;
    // The number chooses the entry as the user would choose it, so the display and the log
    // follow it; a call of the user's or one waiting for the user keeps the choice.
    if (gespraech_.zustand() == Tzustand::frei)
        eintragwaehlen(telefonbuch_.nummernsuchen(a.nummer).value_or(0));
    traegerschritt(moment, moment.lauf - a.beginn);
}

void Tanwendung::anrufevergessen()
{
    anrufe_.clear();
    anrufgemessen_ = false;
}

void Tanwendung::quellenstand(Tanrufquelle quelle, const std::optional<Tquellenstand>& stand)
{
    const auto h = handlung();
    const auto i = static_cast<std::size_t>(quelle);
    if (!stand) {
        quellenstaende_[i].reset();
        quellegemeldet_[i] = false;
        quellentextsetzen();
        return;
    }
    const bool warverbunden = quellenstaende_[i] && quellenstaende_[i]->verbindung;
    if (stand->verbindung) {
        quellegemeldet_[i] = false;
    } else if (!quellegemeldet_[i] && (warverbunden || !quellenstaende_[i])) {
        quellegemeldet_[i] = true;
        const std::string name = anrufquellenname(quelle) + (stand->ort.empty() ? "" : " unter " + stand->ort);
        const std::string& warum = stand->verbindung.grund();
        const std::string grund = warum.empty() ? std::string() : ": " + warum;
        melden(Tmeldung::Art::quelle,
               warverbunden ? "Die Verbindung zu " + name + " ist unterbrochen" + grund +
                                  ". Das Kostometer verbindet sich wieder, sobald es erreichbar ist."
                            : name + " ist nicht erreichbar" + grund + ". Das Kostometer versucht es weiter.");
    }
    quellenstaende_[i] = stand;
    quellentextsetzen();
}

void Tanwendung::quellentextsetzen()
{
    std::string text;
    for (int i = 0; i < anrufquellenanzahl; ++i) {
        const auto& st = quellenstaende_[static_cast<std::size_t>(i)];
        if (!st)
            continue;
        std::string zeile = std::string(anrufquellenname(static_cast<Tanrufquelle>(i))) +
                            (st->ort.empty() ? "" : " " + st->ort) + ": " +
                            (st->verbindung                      ? std::string("verbunden")
                             : st->verbindung.grund().empty() ? std::string("nicht verbunden")
                                                              : st->verbindung.grund());
        if (st->verworfen > 0)
            zeile += "; " + std::to_string(st->verworfen) + " fehlerhafte Meldung" + (st->verworfen == 1 ? "" : "en") +
                     " verworfen";
        if (st->uebergangen > 0)
            zeile += "; " + std::to_string(st->uebergangen) + " Anruf" + (st->uebergangen == 1 ? "" : "e") +
                     " \xC3\xBC" "ber der Grenze nicht verfolgt";
        text += (text.empty() ? "" : "\n") + zeile;
    }
    stand_.quellentext = std::move(text);
}

void Tanwendung::lampesetzen()
{
    // After the user's Stop of a watch call the lamp stays red; otherwise it goes green.
    if (dienste_.ersteinstanz)
        stand_.lamperot = gespraech_.modemgespraech();
}

void Tanwendung::anfangzeigen()
{
    // A dial-out in progress hangs up, so the handset has the line, and frees the port.
    if (waehler_)
        waehler_->auflegen();
    melden(Tmeldung::Art::ton, "vfunk.wav");
    stand_.dauerschreibgeschuetzt = true;
    neustartbis_.reset();
    grenzegemeldet_ = false;
    // Another meter may have logged a call since the total was read.
    if (grenze() > Tbetrag{})
        monatssummelesen();
    // At Start the cell moves to the band in force in its zone.
    zellefolgen(gespraech_.kosten(jetzt()));
    titelsetzen();
}

void Tanwendung::gespraechbeendet(Tgespraechsende ende, bool protokollieren)
{
    stand_.dauerschreibgeschuetzt = false;
    // The record holds the cost of the whole call, also of one shorter than the next
    // refresh; its length goes by the one rounding that the log, the title, the tray and
    // the status share.
    const std::string kostentext = ende.kosten ? betragtext(*ende.kosten) : std::string();
    gespraech_.kostenmelden(kostentext);
    stand_.kostentext = gespraech_.kostentext();
    const int32_t sekunden = angezeigtesekunden(ende.laenge);
    stand_.dauertext = ::dauertext(sekunden);
    dauer_ = Tdauer::sekunden(sekunden);
    letztes_ = std::make_pair(stand_.dauertext, stand_.kostentext);
    titelsetzen();
    lampesetzen();
    if (protokollieren) {
        melden(Tmeldung::Art::ton, "vfunk.wav");
        protokollschreiben(ende);
    }
    if (einstellungen_.traymeldung)
        melden(Tmeldung::Art::gespraechsende, gespraechsendemeldung(stand_.dauertext,
                                                                    kostentext, protokollieren));
}

void Tanwendung::protokollschreiben(const Tgespraechsende& ende)
{
    Tprotokolleintrag e;
    e.start = ende.start;
    e.laenge = ende.laenge;
    e.kosten = ende.kosten;
    e.modem = ende.modem;
    // The entry, or the zone that charged a call without one; and the provider it went
    // through, also when that provider had no price for it.
    const auto* anbieter = ende.tarif ? std::get_if<Tanbietertarif>(&*ende.tarif) : nullptr;
    const Tanbieter* gewaehlt = ende.tarif ? nullptr : gewaehlteranbieter();
    const std::string ueber = anbieter ? anbieter->anbieter : gewaehlt ? anbietertext(*gewaehlt) : std::string();
    if (stand_.eintrag > 0)
        e.eintrag = telefonbuch_.eintrag(stand_.eintrag).protokolltext();
    else if (anbieter)
        e.eintrag = anbieter->ziel;
    else if (ende.tarif)
        e.eintrag = tarifname(*ende.tarif);
    else if (const auto bz = bandzone(stand_.zelle); bz && gewaehlt)
        e.eintrag = zonenname(bz->zone);
    if (!e.eintrag.empty())
        e.eintrag = anbietereintrag(e.eintrag, ueber);
    Tprotokollergebnis ergebnis;
    if (dienste_.dateien.datenordner.empty())
        ergebnis.ergebnis = Tergebnis::fehler(keinordner);
    else
        ergebnis = ::protokollschreiben(dienste_.dateien.datenordner, e);
    const bool geschrieben = ergebnis.ergebnis.ok();
    if (geschrieben) {
        letzteprotokolldatei_ = ergebnis.datei;
        geaendert(Taenderung::protokoll);
        const Tzeitpunkt ende = protokollende(e);
        monatssumme_ = ergebnis.nachher;
        summenmonat_ = {ende.jahr, ende.monat};
        titelsetzen();
    }
    // Told once: not again at the stop of a call that passed the limit while it ran.
    if (geschrieben && !grenzegemeldet_ && grenzeueberschritten(ergebnis.vorher, ergebnis.nachher, grenze()))
        melden(Tmeldung::Art::grenze, grenzmeldung(ergebnis.nachher));
    if (!geschrieben) {
        // The entry is shown, so the user can note what the log could not take.
        std::string text = schreibfehlertext(ergebnis.datei, ergebnis.ergebnis.grund()) + "\nNicht eingetragen: " +
                           ergebnis.zeile;
        if (imbeenden_)
            beendenfehler_.push_back(std::move(text));
        else
            melden(Tmeldung::Art::schreibfehler, std::move(text));
    }
}
