// The application's display record: the title, the tray's tip, the texts shown.
#include "anwendung/anwendung.h"



#include "calllog/monatsdaten.h"
#include "calllog/protokoll.h"
#include "session/titel.h"
#include "util/cp1252.h"

// ---------------------------------------------------------------- the display

void Tanwendung::anzeigeaktualisieren()
{
    const auto h = handlung();
    if (minimiert_)
        return;
    const Tmoment moment = jetzt();
    // A running call under its tariff; else what the typed length would cost from now.
    std::optional<Tkosten> k;
    if (gespraech_.laeuft()) {
        k = gespraech_.kosten(moment);
        zellefolgen(k);
    } else if (const auto& t = vorschautarif()) {
        k = kosten(*t, beginnvon(moment.wand), dauer_);
    }
    const Tanzeige& a = rechner_.berechnen(dauer_, k, moment.wand);
    stand_.anzeige = &a;
    if (a.zeiger)
        stand_.zeiger = a.zeiger;
    const bool ton = gespraech_.kostenmelden(a.kosten ? betragtext(*a.kosten) : std::string());
    if (stand_.kostentext != gespraech_.kostentext())
        stand_.kostentext = gespraech_.kostentext();
    if (ton && einstellungen_.ton)
        melden(Tmeldung::Art::ton, "remind.wav");
    titelsetzen();
}

void Tanwendung::titelsetzen()
{
    stand_.laeuft = gespraech_.laeuft();
    stand_.stoppbar = stand_.laeuft || waehltgerade();
    // A Start that began the call anew first, for a moment; then the dial-out's state; else
    // the month's limit, told in the title once passed.
    const Tbetrag grenze = this->grenze();
    if (grenze > Tbetrag{}) {
        const Tzeitpunkt wand = jetzt().wand;
        if (summenmonat_ != std::pair(wand.jahr, wand.monat))
            monatssummelesen();
    }
    stand_.grenzeueberschritten = grenze > Tbetrag{} && monatssumme_ > grenze;
    if (neustartbis_ && (!gespraech_.laeuft() || dienste_.uhr->laufzeit() >= *neustartbis_))
        neustartbis_.reset();
    std::string zustand = neustartbis_ ? "neu gestartet" : "";
    if (waehltgerade()) {
        stand_.statuszeile = wahlstand();
        if (zustand.empty())
            zustand = stand_.statuszeile;
    } else if (std::string hinweis = anbieterhinweis(); !hinweis.empty()) {
        stand_.statuszeile = std::move(hinweis);
    } else if (grenze > Tbetrag{}) {
        stand_.statuszeile = "Monatsgrenze " + betragtext(grenze) + " DM" +
                             (stand_.grenzeueberschritten ? " \xC3\xBC" "berschritten: " : ", ") + "bisher " +
                             betragtext(monatssumme_) + " DM";
        if (stand_.grenzeueberschritten && zustand.empty())
            zustand = "Monatsgrenze \xC3\xBC" "berschritten";
    } else {
        stand_.statuszeile.clear();
    }
    // While a call runs its time and cost stand in the title and the tray's tooltip.
    Ttiteltexte texte = titeltexte(dienste_.ersteinstanz, gespraech_.laeuft(), stand_.dauertext,
                                   stand_.kostentext, zustand);
    stand_.titel = std::move(texte.fenster);
    stand_.traytipp = std::move(texte.tray);
}

void Tanwendung::zustandaktualisieren()
{
    const auto h = handlung();
    titelsetzen();
}

std::string Tanwendung::wahlstand() const
{
    const std::string eintrag = stand_.eintrag > 0 ? telefonbuch_.eintrag(stand_.eintrag).anzeigetext() : "";
    return wahlstandtext(eintrag, waehler_ ? waehler_->zustandstext() : std::string());
}

void Tanwendung::monatssummelesen()
{
    const Tzeitpunkt wand = jetzt().wand;
    summenmonat_ = {wand.jahr, wand.monat};
    monatssumme_ = {};
    if (dienste_.dateien.datenordner.empty())
        return;
    // A month file that cannot be read has no total to go on from.
    const Twert<std::string> lesung = monatsdateilesen(dienste_.dateien.datenordner / monatsdatei(wand));
    if (lesung)
        monatssumme_ = vorsummeausinhalt(*lesung);
}

void Tanwendung::dauerzeigen(const Tmoment& moment)
{
    if (!gespraech_.laeuft())
        return;
    const int32_t sekunden = gespraech_.dauersekunden(moment);
    std::string text = ::dauertext(sekunden);
    if (text == stand_.dauertext)
        return;
    stand_.dauertext = std::move(text);
    dauer_ = Tdauer::sekunden(sekunden);
    anzeigeaktualisieren();
}

void Tanwendung::dauersetzen(const std::string& text)
{
    // A typed or stored text counts only as a duration; the clock's text always is one.
    stand_.dauertext = text;
    dauer_ = dauerwert(text).value_or(Tdauer{});
}

void Tanwendung::zellefolgen(const std::optional<Tkosten>& k)
{
    // The cell of a call charged by a zone stands in the row of the band that charges it now.
    const auto* zone = gespraech_.tarif() ? std::get_if<Tzonentarif>(&*gespraech_.tarif()) : nullptr;
    if (zone && k && k->band)
        stand_.zelle = zellevon({*k->band, zone->zone});
}

void Tanwendung::melden(Tmeldung::Art art, std::string text)
{
    meldungen_.push_back({art, std::move(text)});
}

std::vector<Tmeldung> Tanwendung::meldungenabholen()
{
    std::vector<Tmeldung> m;
    m.swap(meldungen_);
    return m;
}
