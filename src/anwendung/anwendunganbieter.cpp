// The application's providers: their list, the choice of one, the zone an entry lies in.
#include "anwendung/anwendung.h"

#include <algorithm>

#include "util/cp1252.h"
#include "anwendung/anwendungteile.h"

using namespace anwendungteil;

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
        ziel = telefonbuch_.eintrag(stand_.eintrag).anzeigetext();
    else if (const auto bz = bandzone(stand_.zelle))
        ziel = zonenname(bz->zone);
    else
        return {};
    return anbietertext(*a) + " hat keinen Preis f\xC3\xBCr " + ziel;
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
