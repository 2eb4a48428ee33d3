#include "anwendung/anwendung.h"

#include <algorithm>

#include "calllog/auswertung.h"
#include "anwendung/anwendungteile.h"

using namespace anwendungteil;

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

void Tanwendung::schaltersetzen(bool Tanzeigestand::*stand, bool Teinstellungen::*einstellung, bool an)
{
    stand_.*stand = einstellungen_.*einstellung = an;
    geaendert(Taenderung::einstellungen);
}

void Tanwendung::protokollsetzen(bool an)
{
    const auto h = handlung();
    schaltersetzen(&Tanzeigestand::protokoll, &Teinstellungen::protokoll, an);
}

void Tanwendung::ueberwachungsetzen(bool an)
{
    const auto h = handlung();
    schaltersetzen(&Tanzeigestand::ueberwachung, &Teinstellungen::ueberwachung, an);
    // Without the watch the sources stop; switched on again they tell their calls anew.
    if (!an)
        anrufevergessen();
}

void Tanwendung::tonsetzen(bool an)
{
    const auto h = handlung();
    schaltersetzen(&Tanzeigestand::ton, &Teinstellungen::ton, an);
}

void Tanwendung::traymeldungsetzen(bool an)
{
    const auto h = handlung();
    schaltersetzen(&Tanzeigestand::traymeldung, &Teinstellungen::traymeldung, an);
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

void Tanwendung::grenzesetzen(Tbetrag grenze)
{
    const auto h = handlung();
    einstellungen_.monatsgrenze = std::max(grenze, Tbetrag{});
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
