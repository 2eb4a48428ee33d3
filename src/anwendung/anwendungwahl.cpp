// The application's choice of a cell, an entry or a typed duration; its phone book.
#include "anwendung/anwendung.h"

#include <algorithm>

#include "util/cp1252.h"
#include "anwendung/anwendungteile.h"

using namespace anwendungteil;

namespace {

// The list's order: without case, as the list control sorts, the empty item first.
bool vorohnefall(const std::string& a, const std::string& b)
{
    return sortierschluessel(a) < sortierschluessel(b);
}

}  // namespace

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
