#include "anwendung/anwendung.h"

#include <algorithm>

#include "calllog/auswertung.h"
#include "calllog/monatsdaten.h"
#include "calllog/protokoll.h"
#include "remote/fernbefehl.h"
#include "session/titel.h"
#include "tariff/tariftabellen.h"
#include "util/cp1252.h"
#include "util/kalender.h"
#include "util/zeittext.h"

namespace {

const char* const keinordner = "Kein Ordner f\xC3\xBCr die Daten (weder HOME noch ein Heimatordner)";

// How long the title says that a Start began the running call anew.
constexpr int64_t neustarthinweis = 500;  // hundredths of a second

// A cell that names a band and a zone that exist: the only cells that have a cost.
bool zellemitpreis(Tzelle z)
{
    return bandzone(z).has_value();
}

// The list's order: without case, as the list control sorts, the empty item first.
bool vorohnefall(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(kleinbuchstabe(a[i], Faltung::windows1252));
        const auto y = static_cast<unsigned char>(kleinbuchstabe(b[i], Faltung::windows1252));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// A reason as the remote reply begins it: as a sentence.
std::string satzanfang(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::string waehlgeraet(const Tmodemwerte& werte)
{
    return waehlgeraet(werte.modeman, werte.geraet);
}

Twahlauftrag wahlauftrag(const Tmodemwerte& werte, const std::string& nummer)
{
    Twahlauftrag a;
    a.nummer = nummer;
    a.wahlverfahren = werte.wahlverfahren;
    a.vordernummer = werte.vordernummer;
    a.nachdernummer = werte.nachdernummer;
    a.modeminit = werte.modeminit;
    a.modemhangup = werte.modemhangup;
    a.wahlwiederholung = werte.wahlwiederholung;
    a.wahlintervall = werte.wahlintervall;
    return a;
}

Tanwendung::Tanwendung(Tanwendungsdienste dienste) : dienste_(std::move(dienste))
{
    if (dienste_.seriell)
        waechter_ = std::make_unique<Tverbindungswaechter>(*dienste_.seriell, dienste_.quellen);
    dauersetzen(einstellungen_.letztezeit);
    stand_.lampesichtbar = dienste_.ersteinstanz;
    titelsetzen();
    listefuellen();
}

Tanwendung::~Tanwendung() = default;

// ---------------------------------------------------------------- start

void Tanwendung::starten()
{
    const auto h = handlung();
    if (!dienste_.dateien.profildatei.empty())
        einstellungen_ = einstellungenlesen(dienste_.dateien.profildatei);
    geaendert(Taenderung::einstellungen);
    // A book that is not there or cannot be read starts empty; a save says why it
    // cannot be written.
    if (!dienste_.dateien.telefonbuchdatei.empty())
        static_cast<void>(telefonbuch_.buchladen(dienste_.dateien.telefonbuchdatei));
    basis_ = telefonbuch_.eintraege();
    if (!dienste_.dateien.zonendatei.empty())
        if (auto z = Teintragszonen::lesen(dienste_.dateien.zonendatei))
            zonen_ = std::move(*z);
    anbieterneulesen(true);
    listefuellen();
    stand_.protokoll = einstellungen_.protokoll;
    stand_.ueberwachung = einstellungen_.ueberwachung;
    stand_.ton = einstellungen_.ton;
    stand_.traymeldung = einstellungen_.traymeldung;
    dauersetzen(einstellungen_.letztezeit);

    // The cell chosen last, or on a first run the City cell of the band in force now.
    Tzelle zelle = zellevonschluessel(einstellungen_.letztezelle);
    if (!zellemitpreis(zelle)) {
        const Tbeginn jetztbeginn = beginnvon(jetzt().wand);
        const auto band = bandinkraft(Ttarifzone::city, jetztbeginn.tag, jetztbeginn.sekunde);
        zelle = zellevon({band.value_or(Ttarifzeit::freizeit), Ttarifzone::city});
    }
    stand_.zelle = zelle;
    // The entry chosen last, found again by the text the list showed for it.
    const std::optional<int> position =
        einstellungen_.letztenummer.empty() ? std::nullopt : telefonbuch_.eintragsuchen(einstellungen_.letztenummer);
    eintragwaehlen(position.value_or(0));
}

// ---------------------------------------------------------------- the choice

void Tanwendung::wahlanwenden()
{
    const Tanbieter* anbieter = gewaehlteranbieter();
    wahltarif_.reset();
    vorschautarif_.reset();
    stand_.zonefrage = 0;
    if (anbieter) {
        // The provider's prices for the entry's number or zone, or for the cell's zone.
        wahltarif_ = anbieterwahltarif(*anbieter);
        vorschautarif_ = wahltarif_;
        if (stand_.eintrag > 0) {
            const Tbucheintrag e = telefonbuch_.eintrag(stand_.eintrag);
            const std::pair<std::string, std::string> frage{e.nummer() + '\n' + e.bemerkung(), anbieter->name};
            if (zonenoetig(*anbieter, e.nummer()) && !eintragszone(e, zonen_) &&
                std::find(zonenabgelehnt_.begin(), zonenabgelehnt_.end(), frage) == zonenabgelehnt_.end())
                stand_.zonefrage = stand_.eintrag;
        }
    } else if (stand_.eintrag > 0) {
        wahltarif_ = telefonbuch_.eintrag(stand_.eintrag).tarif();
        vorschautarif_ = wahltarif_;
    } else if (const auto bz = bandzone(stand_.zelle)) {
        // A call charged by the grid follows the clock through the bands of the cell's
        // zone; a typed duration costs what its cell shows, one band fixed.
        wahltarif_ = Tzonentarif{bz->zone};
        vorschautarif_ = *bz;
    }
    gespraech_.tarifsetzen(wahltarif_);
}

std::optional<Ttarif> Tanwendung::anbieterwahltarif(const Tanbieter& a) const
{
    std::optional<Tanbietertarif> t;
    if (stand_.eintrag > 0)
        t = anbietertarif(a, eintragszielangabe(telefonbuch_.eintrag(stand_.eintrag), zonen_));
    else if (const auto bz = bandzone(stand_.zelle))
        t = anbietertarif(a, bz->zone);
    if (!t)
        return std::nullopt;
    return Ttarif(std::move(*t));
}

const Tanbieter* Tanwendung::gewaehlteranbieter() const
{
    if (stand_.anbieter < 1 || static_cast<size_t>(stand_.anbieter) > anbieter_.size())
        return nullptr;
    return &anbieter_[static_cast<size_t>(stand_.anbieter - 1)];
}

std::string Tanwendung::anbieterhinweis() const
{
    const Tanbieter* a = gewaehlteranbieter();
    if (!a || wahltarif_)
        return {};
    std::string ziel;
    if (stand_.eintrag > 0)
        ziel = cp1252zuutf8(telefonbuch_.eintrag(stand_.eintrag).anzeigetext());
    else if (const auto bz = bandzone(stand_.zelle))
        ziel = cp1252zuutf8(zonenname(bz->zone));
    else
        return {};
    return cp1252zuutf8(anbietertext(*a)) + " hat keinen Preis f\xC3\xBCr " + ziel;
}

void Tanwendung::anbieterwaehlen(int nummer)
{
    const auto h = handlung();
    if (nummer < 0 || static_cast<size_t>(nummer) > anbieter_.size())
        nummer = 0;
    stand_.anbieter = nummer;
    einstellungen_.anbieter = nummer > 0 ? anbieter_[static_cast<size_t>(nummer - 1)].name : std::string();
    geaendert(Taenderung::einstellungen);
    wahlanwenden();
    anzeigeaktualisieren();
}

void Tanwendung::anbietersetzen(std::vector<Tanbieter> liste)
{
    // The choice stays on its provider, by name; one that went is the Telekom again.
    const std::string name = gewaehlteranbieter() ? gewaehlteranbieter()->name : einstellungen_.anbieter;
    anbieter_ = std::move(liste);
    ++anbieterstand_;
    geaendert(Taenderung::anbieter);
    const Tanbieter* a = name.empty() ? nullptr : anbietersuchen(anbieter_, name);
    stand_.anbieter = a ? static_cast<int>(a - anbieter_.data()) + 1 : 0;
    // A call running keeps what it is charged by; the next one goes by the new prices.
    if (gespraech_.laeuft()) {
        const auto laufend = gespraech_.tarif();
        wahlanwenden();
        gespraech_.tarifsetzen(laufend);
    } else {
        wahlanwenden();
    }
}

void Tanwendung::anbietermerken()
{
    // When and how large the store was at its last reading; nothing for no store.
    std::error_code fehler;
    anbieterzeit_ = std::filesystem::last_write_time(dienste_.dateien.anbieterdatei, fehler);
    anbietergroesse_ = fehler ? 0 : std::filesystem::file_size(dienste_.dateien.anbieterdatei, fehler);
    if (fehler)
        anbieterzeit_ = {}, anbietergroesse_ = 0;
}

void Tanwendung::anbieterneulesen(bool immer)
{
    const auto h = handlung();
    const std::filesystem::path& datei = dienste_.dateien.anbieterdatei;
    if (datei.empty())
        return;
    const auto vorher = std::pair(anbieterzeit_, anbietergroesse_);
    anbietermerken();
    if (!immer && std::pair(anbieterzeit_, anbietergroesse_) == vorher)
        return;
    auto gelesen = anbieterdateilesen(datei);
    if (!gelesen) {
        // The providers in force stay; the file is left for the user to mend or import anew.
        anbieterfehler_ = "Die Anbieter in " + datei.string() + " sind nicht zu lesen: " + gelesen.grund();
        return;
    }
    anbieterfehler_.clear();
    anbietersetzen(std::move(*gelesen));
}

Tanwendung::Teinlesung Tanwendung::anbietereinlesen(std::string_view bytes)
{
    const auto h = handlung();
    Teinlesung e;
    e.liste = preislistelesen(bytes);
    if (!e.liste.ok())
        return e;
    if (e.liste.anbieter.empty()) {
        e.liste.fehler.push_back({1, 0, {}, "die Preisliste enth\xC3\xA4lt keine Preiszeile"});
        return e;
    }
    if (dienste_.dateien.anbieterdatei.empty()) {
        e.gespeichert = Tergebnis::fehler(keinordner);
        return e;
    }
    // What the store holds now, so a list imported meanwhile elsewhere is kept.
    anbieterneulesen();
    std::vector<Tanbieter> neu = anbieterzusammenfuehren(anbieter_, e.liste.anbieter);
    e.gespeichert = anbieterdateischreiben(dienste_.dateien.anbieterdatei, neu);
    if (!e.gespeichert) {
        e.gespeichert = Tergebnis::fehler(schreibfehlertext(dienste_.dateien.anbieterdatei, e.gespeichert.grund()));
        return e;
    }
    anbietersetzen(std::move(neu));
    anbietermerken();  // the file as written is the store as read
    anzeigeaktualisieren();
    return e;
}

Tergebnis Tanwendung::anbieterloeschen(int nummer)
{
    const auto h = handlung();
    if (nummer < 1 || static_cast<size_t>(nummer) > anbieter_.size())
        return {};
    if (dienste_.dateien.anbieterdatei.empty())
        return Tergebnis::fehler(keinordner);
    const std::string name = anbieter_[static_cast<size_t>(nummer - 1)].name;
    anbieterneulesen();
    std::vector<Tanbieter> neu = anbieter_;
    neu.erase(std::remove_if(neu.begin(), neu.end(),
                             [&](const Tanbieter& a) { return gleichohnefall(a.name, name, Faltung::windows1252); }),
              neu.end());
    const Tergebnis e = anbieterdateischreiben(dienste_.dateien.anbieterdatei, neu);
    if (!e)
        return Tergebnis::fehler(schreibfehlertext(dienste_.dateien.anbieterdatei, e.grund()));
    anbietersetzen(std::move(neu));
    anbietermerken();
    anzeigeaktualisieren();
    return e;
}

Tergebnis Tanwendung::eintragszonesetzen(int position, Ttarifzone zone)
{
    const auto h = handlung();
    if (position < 1 || position > telefonbuch_.anzahl())
        return {};
    if (dienste_.dateien.zonendatei.empty())
        return Tergebnis::fehler(keinordner);
    // The file as it stands with this zone, so another instance's answers stay.
    Teintragszonen zonen = zonen_;
    if (auto z = Teintragszonen::lesen(dienste_.dateien.zonendatei))
        zonen = std::move(*z);
    zonen.setzen(telefonbuch_.eintrag(position), zone);
    const Tergebnis e = zonen.schreiben(dienste_.dateien.zonendatei);
    // Kept for the run even when the file could not take it; the question is answered.
    zonen_ = std::move(zonen);
    geaendert(Taenderung::telefonbuch);
    wahlanwenden();
    anzeigeaktualisieren();
    return e;
}

void Tanwendung::zonefrageablehnen()
{
    const auto h = handlung();
    const Tanbieter* a = gewaehlteranbieter();
    if (stand_.zonefrage > 0 && a) {
        const Tbucheintrag e = telefonbuch_.eintrag(stand_.zonefrage);
        zonenabgelehnt_.emplace_back(e.nummer() + '\n' + e.bemerkung(), a->name);
    }
    stand_.zonefrage = 0;
}

void Tanwendung::zellewaehlen(Tzelle zelle)
{
    const auto h = handlung();
    // Any cell of the grid can be chosen; one without a band and zone has no cost.
    if (zelle.spalte < 0 || zelle.spalte >= gitterspalten || zelle.zeile < 0 || zelle.zeile >= gitterzeilen)
        return;
    const bool eintragweg = stand_.eintrag > 0;
    if (zelle == stand_.zelle && !eintragweg)
        return;
    stand_.zelle = zelle;
    // A cell chosen is what counts: the entry gives way to it.
    stand_.eintrag = 0;
    wahlanwenden();
    stand_.zelleaktiv = true;
    anzeigeaktualisieren();
}

void Tanwendung::eintragwaehlen(int position)
{
    const auto h = handlung();
    if (position < 0 || position > telefonbuch_.anzahl())
        position = 0;
    stand_.eintrag = position;
    stand_.zelleaktiv = position == 0;
    wahlanwenden();
    anzeigeaktualisieren();
}

void Tanwendung::dauertippen(const std::string& text)
{
    // The field's own text, written by the clock, is no action.
    if (text == stand_.dauertext)
        return;
    const auto h = handlung();
    dauersetzen(text);
    anzeigeaktualisieren();
}

void Tanwendung::protokollsetzen(bool an)
{
    const auto h = handlung();
    stand_.protokoll = einstellungen_.protokoll = an;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::ueberwachungsetzen(bool an)
{
    const auto h = handlung();
    stand_.ueberwachung = einstellungen_.ueberwachung = an;
    geaendert(Taenderung::einstellungen);
    // Without the watch the sources stop; switched on again they tell their calls anew.
    if (!an)
        anrufevergessen();
}

void Tanwendung::tonsetzen(bool an)
{
    const auto h = handlung();
    stand_.ton = einstellungen_.ton = an;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::traymeldungsetzen(bool an)
{
    const auto h = handlung();
    stand_.traymeldung = einstellungen_.traymeldung = an;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::modemwertesetzen(const Tmodemwerte& werte)
{
    const auto h = handlung();
    einstellungen_.modem = werte;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::wochendauersetzen(const std::string& text)
{
    einstellungen_.wochendauer = text;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::minimiertsetzen(bool minimiert)
{
    minimiert_ = minimiert;
}

void Tanwendung::grenzesetzen(const std::string& text)
{
    const auto h = handlung();
    einstellungen_.monatsgrenze = betragtext(std::max(Tbetrag::ausdm(textzubetrag(text)), Tbetrag{}));
    geaendert(Taenderung::einstellungen);
    titelsetzen();
}

std::string Tanwendung::speicherordner(const std::string& art) const
{
    const Teinstellungen& e = einstellungen_;
    return art == "csv" ? e.ordnercsv : art == "html" ? e.ordnerhtml : art == "pdf" ? e.ordnerpdf
                                     : art == "png" ? e.ordnerpng : std::string();
}

void Tanwendung::speicherordnersetzen(const std::string& art, const std::string& ordner)
{
    Teinstellungen& e = einstellungen_;
    std::string* feld = art == "csv" ? &e.ordnercsv : art == "html" ? &e.ordnerhtml : art == "pdf" ? &e.ordnerpdf
                                     : art == "png" ? &e.ordnerpng : nullptr;
    if (feld && *feld != ordner) {
        *feld = ordner;
        geaendert(Taenderung::einstellungen);
    }
}

std::string Tanwendung::grenzmeldung(Tbetrag gesamt) const
{
    return "Die Kosten dieses Monats (" + betragtext(gesamt) + " DM) haben die Grenze von " + betragtext(grenze()) +
           " DM \xC3\xBC" "berschritten.";
}

void Tanwendung::grenzepruefen(const Tmoment& moment)
{
    // Only a call that the log will take adds to the month.
    if (!gespraech_.laeuft() || grenzegemeldet_ || !einstellungen_.protokoll || grenze() <= Tbetrag{} ||
        dienste_.dateien.datenordner.empty())
        return;
    // The month's total is read at the start of the call, and again when the month changes
    // during it.
    if (summenmonat_ != std::pair(moment.wand.jahr, moment.wand.monat))
        monatssummelesen();
    // The cost as the log will take it, whether or not the window is refreshed meanwhile.
    const std::optional<Tkosten> kosten = gespraech_.kosten(moment);
    const Tbetrag gesamt = monatssumme_ + (kosten && kosten->betrag ? *kosten->betrag : Tbetrag{});
    if (grenzeueberschritten(monatssumme_, gesamt, grenze())) {
        grenzegemeldet_ = true;
        melden(Tmeldung::Art::grenze, grenzmeldung(gesamt));
    }
}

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
    const bool ton = gespraech_.kostenmelden(a.kostentext);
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
    Ttiteltexte texte = titeltexte(dienste_.ersteinstanz, gespraech_.laeuft(), cp1252zuutf8(stand_.dauertext),
                                   cp1252zuutf8(stand_.kostentext), zustand);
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
    const std::string eintrag = stand_.eintrag > 0 ? cp1252zuutf8(telefonbuch_.eintrag(stand_.eintrag).anzeigetext()) : "";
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
    const std::string davor = cp1252zuutf8(stand_.dauertext);
    const std::string kosten = cp1252zuutf8(stand_.kostentext);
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
        melden(Tmeldung::Art::gespraechsende, gespraechsendemeldung(cp1252zuutf8(stand_.dauertext),
                                                                    cp1252zuutf8(kostentext), protokollieren));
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
                           cp1252zuutf8(ergebnis.zeile);
        if (imbeenden_)
            beendenfehler_.push_back(std::move(text));
        else
            melden(Tmeldung::Art::schreibfehler, std::move(text));
    }
}

// ---------------------------------------------------------------- the dial-out

bool Tanwendung::waehlbar() const
{
    return waehltgerade() || (waehler_ && stand_.eintrag > 0 && modemgesetzt() && !gespraech_.laeuft());
}

Tergebnis Tanwendung::anwaehlen()
{
    const auto h = handlung();
    if (!waehler_)
        return Tergebnis::fehler("Dieses Kostometer kann nicht w\xC3\xA4hlen");
    if (stand_.eintrag <= 0)
        return Tergebnis::fehler("Kein Telefonbucheintrag gew\xC3\xA4hlt");
    if (gespraech_.laeuft())
        return Tergebnis::fehler("W\xC3\xA4hrend eines Gespr\xC3\xA4" "chs wird nicht gew\xC3\xA4hlt");
    const Tmodemwerte& m = einstellungen_.modem;
    // Through the provider chosen: its prefix before the number as the modem dials it.
    std::string nummer = telefonbuch_.eintrag(stand_.eintrag).nummer();
    if (const Tanbieter* a = gewaehlteranbieter(); a && !a->vorwahl.empty())
        if (const auto gewaehlt = waehlnummer(nummer))
            nummer = a->vorwahl + *gewaehlt;
    const Tergebnis e = waehler_->waehlen(waehlgeraet(m), wahlauftrag(m, nummer));
    titelsetzen();
    return e;
}

Tergebnis Tanwendung::anwaehlenumschalten()
{
    const auto h = handlung();
    Tergebnis e;
    if (waehltgerade())
        waehler_->auflegen();
    else
        e = anwaehlen();
    titelsetzen();
    return e;
}

// ---------------------------------------------------------------- the phone book

void Tanwendung::listefuellen()
{
    const auto h = handlung();
    // Each item carries its entry's position, so two entries shown alike stay apart.
    std::vector<Tlisteneintrag> l;
    l.reserve(static_cast<std::size_t>(telefonbuch_.anzahl()) + 1);
    l.push_back({});
    for (int p = 1; p <= telefonbuch_.anzahl(); ++p)
        l.push_back({telefonbuch_.eintrag(p).anzeigetext(), p, tarifkostenlos(telefonbuch_.eintrag(p).tarif())});
    std::stable_sort(l.begin() + 1, l.end(), [](const Tlisteneintrag& a, const Tlisteneintrag& b) {
        return vorohnefall(a.text, b.text);
    });
    liste_ = std::move(l);
    ++listenstand_;
    geaendert(Taenderung::telefonbuch);
    if (stand_.eintrag > telefonbuch_.anzahl())
        eintragwaehlen(0);
}

bool Tanwendung::buchvoll() const
{
    return telefonbuch_.anzahl() >= maxeintraege;
}

Tbucheintrag Tanwendung::neuereintrag() const
{
    // Empty whatever is chosen, so saving it unchanged never makes a copy of an entry.
    // Its standard rows span the whole day, so rates typed into them are shown and kept
    // at the next edit.
    Tbucheintrag neu;
    Tnummertarif t;
    for (int k = 9; k <= 10; ++k) {
        t.slot[k - 1].beginn = 0;
        t.slot[k - 1].ende = 23 * 3600 + 59 * 60;
    }
    neu.setztarif(t);
    return neu;
}

Tergebnis Tanwendung::eintraghinzufuegen(Tbucheintrag eintrag)
{
    const auto h = handlung();
    if (buchvoll())
        return Tergebnis::fehler("Die maximale Anzahl der Telefonbucheintr\xC3\xA4ge ist leider erreicht.");
    platzhaltersetzen(eintrag);
    telefonbuch_.eintraganhaengen(eintrag);
    listefuellen();
    eintragwaehlen(telefonbuch_.anzahl());
    return buchgeaendert();
}

Tergebnis Tanwendung::eintragaendern(int position, Tbucheintrag eintrag)
{
    const auto h = handlung();
    if (position < 1 || position > telefonbuch_.anzahl())
        return {};
    platzhaltersetzen(eintrag);
    telefonbuch_.setzeintrag(position, eintrag);
    listefuellen();
    eintragwaehlen(position);
    return buchgeaendert();
}

Tergebnis Tanwendung::eintragloeschen(int position)
{
    const auto h = handlung();
    if (position < 1 || position > telefonbuch_.anzahl())
        return {};
    telefonbuch_.eintragloeschen(position);
    listefuellen();
    eintragwaehlen(0);
    return buchgeaendert();
}

Tergebnis Tanwendung::buchgeaendert()
{
    // Written when it changes, so a crash or a power cut loses nothing the user confirmed.
    buchgeaendert_ = true;
    return buchsichern();
}

Tergebnis Tanwendung::buchsichern()
{
    // A second instance writes only what it changed; the first keeps the file as it left it.
    if (!buchgeaendert_ && !dienste_.ersteinstanz)
        return {};
    if (dienste_.dateien.telefonbuchdatei.empty())
        return Tergebnis::fehler(keinordner);
    const Tergebnis e = telefonbuch_.buchzusammenfuehrenundspeichern(dienste_.dateien.telefonbuchdatei, basis_);
    if (e) {
        basis_ = telefonbuch_.eintraege();
        buchgeaendert_ = false;
        // Entries another instance added may have joined; the choice stays on its entry.
        if (liste_.size() != static_cast<std::size_t>(telefonbuch_.anzahl()) + 1) {
            const int p = stand_.eintrag;
            listefuellen();
            if (p <= telefonbuch_.anzahl() && p != stand_.eintrag)
                eintragwaehlen(p);
        }
    }
    return e;
}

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
        status.dauer = cp1252zuutf8(stand_.dauertext);
        status.kosten = cp1252zuutf8(stand_.kostentext);
    } else if (letztes_) {
        status.dauer = cp1252zuutf8(letztes_->first);
        status.kosten = cp1252zuutf8(letztes_->second);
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
        text = " mit " + cp1252zuutf8(telefonbuch_.eintrag(stand_.eintrag).protokolltext());
    else if (gespraech_.tarif())
        text = " (" + cp1252zuutf8(tarifname(*gespraech_.tarif())) + ")";
    return text + " seit " + gespraech_.dauertext(moment);
}

// ---------------------------------------------------------------- the end

std::vector<std::string> Tanwendung::sichern()
{
    const auto h = handlung();
    // Each file on its own: a WIN.INI that cannot be written keeps no phone book unsaved.
    std::vector<std::string> fehler;
    einstellungen_.letztezeit = stand_.dauertext;
    einstellungen_.letztenummer = stand_.eintrag > 0 ? telefonbuch_.eintrag(stand_.eintrag).anzeigetext() : "";
    if (zellemitpreis(stand_.zelle))
        einstellungen_.letztezelle = zellenschluessel(stand_.zelle);
    geaendert(Taenderung::einstellungen);
    const Tergebnis e = dienste_.dateien.profildatei.empty()
                            ? Tergebnis::fehler(keinordner)
                            : einstellungenschreiben(dienste_.dateien.profildatei, einstellungen_);
    if (!e)
        fehler.push_back(schreibfehlertext(dienste_.dateien.profildatei, e.grund()));
    if (const Tergebnis b = buchsichern(); !b)
        fehler.push_back(schreibfehlertext(dienste_.dateien.telefonbuchdatei, b.grund()));
    return fehler;
}

std::vector<std::string> Tanwendung::beenden(bool gesichert)
{
    const auto h = handlung();
    if (beendet_)
        return {};
    // The settings hold the duration shown before the call is stopped.
    std::vector<std::string> fehler = gesichert ? std::vector<std::string>{} : sichern();
    // The stop's log failure goes into this end's one message.
    imbeenden_ = true;
    stopp();
    imbeenden_ = false;
    fehler.insert(fehler.end(), beendenfehler_.begin(), beendenfehler_.end());
    beendenfehler_.clear();
    beendet_ = true;
    return fehler;
}
