#include "settings/einstellungen.h"
#include "util/cp1252.h"

#include <string_view>
#include <variant>

#include "settings/profil.h"
#include "util/zeittext.h"

namespace {

const std::string sektion = "Fenwo Kostometer";

// How a key is stored.
enum class Art {
    schalter,  // "1" or "0"; read as an integer that is on when not 0
    zahl,      // decimal; read in decimal or in hex after "0x" or "$"
    zahltext,  // decimal; read as a text and converted, so no number gives 0
    text,      // unchanged
    betrag,    // an amount in DM, with a point or a comma; a text that is none reads as 0
    quellen,   // a comma-separated list of the ways calls are recognised
};

using Feld = std::variant<bool*, int*, std::string*, Tbetrag*, Tanrufquellenwahl*>;

struct Schluessel {
    const char* name;
    Art art;
    const char* vorgabe;         // as stored
    Feld (*feld)(Teinstellungen&);
    std::size_t lesegrenze = std::string::npos;    // a text read is cut to this
    std::size_t schreibgrenze = std::string::npos; // a text written is cut to this
    int kleinste = 0, groesste = 0;                // a number outside reads and writes as the default; none when equal
    // Written only when it differs from the default or the profile holds it already, so a
    // profile shared with the Windows 3.1 program gains no keys that it does not use.
    bool nurwennabweichend = false;
};

// The keys in the order they are read and written. "letze Zeit" and "Wederwahlintervall"
// are misspelt on purpose: they are the names existing profiles hold.
const Schluessel schluessel[] = {
    // On at a first start; a profile that holds the key keeps what the user chose.
    {"Protokoll", Art::schalter, "1", [](Teinstellungen& e) -> Feld { return &e.protokoll; }},
    {"\xC3\x9C" "berwachung", Art::schalter, "0", [](Teinstellungen& e) -> Feld { return &e.ueberwachung; }},
    {"letze Zeit", Art::text, "00:00", [](Teinstellungen& e) -> Feld { return &e.letztezeit; }},
    {"letzte Nummer", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.letztenummer; }},
    {"Modem an", Art::zahl, "0", [](Teinstellungen& e) -> Feld { return &e.modem.modeman; },
     std::string::npos, std::string::npos, 0, 4},
    {"nur Windows-Ports", Art::schalter, "1", [](Teinstellungen& e) -> Feld { return &e.modem.nurwindowsports; }},
    {"Wahlverfahren", Art::text, "ATDT", [](Teinstellungen& e) -> Feld { return &e.modem.wahlverfahren; },
     40, 20},  // "ATDT" and "ATDP" are shorter than either cut
    {"vor der Nummer", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.modem.vordernummer; }},
    {"nach der Nummer", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.modem.nachdernummer; }},
    {"Wahlwiederholung", Art::schalter, "0", [](Teinstellungen& e) -> Feld { return &e.modem.wahlwiederholung; }},
    {"Wederwahlintervall", Art::zahltext, "30", [](Teinstellungen& e) -> Feld { return &e.modem.wahlintervall; }},
    {"ModemInit", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.modem.modeminit; }},
    {"ModemHangup", Art::text, "ath0^m", [](Teinstellungen& e) -> Feld { return &e.modem.modemhangup; }},
    // Keys of the Linux meter; a profile without them keeps the behaviour it had.
    {"Modemgeraet", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.modem.geraet; },
     4095, 4095, 0, 0, true},
    {"Netzschnittstelle", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.modem.netzschnittstelle; },
     15, 15, 0, 0, true},
    {"Traymeldung", Art::schalter, "1", [](Teinstellungen& e) -> Feld { return &e.traymeldung; },
     std::string::npos, std::string::npos, 0, 0, true},
    // The grid cell chosen last, column × 10 + row; 0 for none yet.
    {"letzte Zelle", Art::zahl, "0", [](Teinstellungen& e) -> Feld { return &e.letztezelle; },
     std::string::npos, std::string::npos, 0, 88, true},
    {"Ton", Art::schalter, "1", [](Teinstellungen& e) -> Feld { return &e.ton; },
     std::string::npos, std::string::npos, 0, 0, true},
    // The monthly limit in DM, "0" for none.
    {"Monatsgrenze", Art::betrag, "0", [](Teinstellungen& e) -> Feld { return &e.monatsgrenze; },
     20, 20, 0, 0, true},
    {"Wochenkarte Dauer", Art::text, "5:00", [](Teinstellungen& e) -> Feld { return &e.wochendauer; },
     8, 8, 0, 0, true},
    // The last folder of each kind of saved file, as a path in Windows-1252.
    {"Ordner CSV", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.ordnercsv; }, 4095, 4095, 0, 0, true},
    {"Ordner HTML", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.ordnerhtml; }, 4095, 4095, 0, 0, true},
    {"Ordner PDF", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.ordnerpdf; }, 4095, 4095, 0, 0, true},
    {"Ordner PNG", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.ordnerpng; }, 4095, 4095, 0, 0, true},
    // The ways calls are recognised, the softphone's control address, and whether calls
    // that come in are metered too.
    {"Anrufquelle", Art::quellen, "traeger", [](Teinstellungen& e) -> Feld { return &e.modem.anrufquellen; },
     std::string::npos, std::string::npos, 0, 0, true},
    {"Softphone", Art::text, "127.0.0.1:4444", [](Teinstellungen& e) -> Feld { return &e.modem.softphone; },
     255, 255, 0, 0, true},
    {"eingehende Anrufe", Art::schalter, "0", [](Teinstellungen& e) -> Feld { return &e.modem.eingehend; },
     std::string::npos, std::string::npos, 0, 0, true},
    // The provider chosen last, by its name; empty for the Telekom.
    {"Anbieter", Art::text, "", [](Teinstellungen& e) -> Feld { return &e.anbieter; }, 40, 40, 0, 0, true},
};

struct Quellenwort {
    const char* wort;
    bool Tanrufquellenwahl::*feld;
};
const Quellenwort quellenwoerter[] = {
    {"traeger", &Tanrufquellenwahl::traeger},
    {"baresip", &Tanrufquellenwahl::baresip},
    {"modemmanager", &Tanrufquellenwahl::modemmanager},
    {"ofono", &Tanrufquellenwahl::ofono},
};

Tbetrag betragwert(std::string_view text)
{
    return Tbetrag::ausdm(textzubetrag(std::string(text)));
}

int imbereich(const Schluessel& s, int wert)
{
    if (s.kleinste == s.groesste || (wert >= s.kleinste && wert <= s.groesste))
        return wert;
    return textzuzahl(s.vorgabe);
}

void lesen(const Tprofil& profil, const Schluessel& s, Teinstellungen& e)
{
    const Feld feld = s.feld(e);
    switch (s.art) {
    case Art::schalter:
        *std::get<bool*>(feld) = profil.lesenzahl(sektion, s.name, textzuzahl(s.vorgabe)) != 0;
        break;
    case Art::zahl:
        *std::get<int*>(feld) = imbereich(s, profil.lesenzahl(sektion, s.name, textzuzahl(s.vorgabe)));
        break;
    case Art::zahltext:
        *std::get<int*>(feld) = imbereich(s, textzuzahl(profil.lesen(sektion, s.name, s.vorgabe)));
        break;
    case Art::text:
        *std::get<std::string*>(feld) = std::string(zeichenanfang(profil.lesen(sektion, s.name, s.vorgabe), s.lesegrenze));
        break;
    case Art::betrag:
        *std::get<Tbetrag*>(feld) = betragwert(zeichenanfang(profil.lesen(sektion, s.name, s.vorgabe), s.lesegrenze));
        break;
    case Art::quellen:
        *std::get<Tanrufquellenwahl*>(feld) = anrufquellenlesen(profil.lesen(sektion, s.name, s.vorgabe));
        break;
    }
}

std::string gespeichert(const Schluessel& s, const Teinstellungen& e)
{
    // The fields are only read here; the accessor hands out pointers for both ways.
    const Feld feld = s.feld(const_cast<Teinstellungen&>(e));
    switch (s.art) {
    case Art::schalter:
        return *std::get<bool*>(feld) ? "1" : "0";
    case Art::zahl:
    case Art::zahltext:
        return zahlzutext(imbereich(s, *std::get<int*>(feld)));
    case Art::text:
        return std::string(zeichenanfang(*std::get<std::string*>(feld), s.schreibgrenze));
    case Art::betrag:
        return betragtext(*std::get<Tbetrag*>(feld));
    case Art::quellen:
        return anrufquellentext(*std::get<Tanrufquellenwahl*>(feld));
    }
    return {};
}

// An amount keeps the text that holds it, as a hand-edited "0,30" or the default "0".
std::string gespeichert(const Schluessel& s, const Teinstellungen& e, const Tprofil& profil)
{
    if (s.art != Art::betrag)
        return gespeichert(s, e);
    const Tbetrag wert = *std::get<Tbetrag*>(s.feld(const_cast<Teinstellungen&>(e)));
    const std::string bisher = profil.lesen(sektion, s.name, s.vorgabe);
    return betragwert(bisher) == wert ? bisher : betragtext(wert);
}

}  // namespace

Tanrufquellenwahl anrufquellenlesen(std::string_view text)
{
    Tanrufquellenwahl wahl{false, false, false, false};
    bool bekannt = false;
    while (true) {
        const auto komma = text.find(',');
        std::string wort;
        for (const char c : text.substr(0, komma))
            if (c != ' ' && c != '\t')
                wort += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        for (const Quellenwort& q : quellenwoerter)
            if (wort == q.wort) {
                wahl.*q.feld = true;
                bekannt = true;
            }
        if (komma == std::string_view::npos)
            break;
        text.remove_prefix(komma + 1);
    }
    return bekannt ? wahl : Tanrufquellenwahl{};
}

std::string anrufquellentext(const Tanrufquellenwahl& wahl)
{
    std::string text;
    for (const Quellenwort& q : quellenwoerter)
        if (wahl.*q.feld)
            text += (text.empty() ? "" : ",") + std::string(q.wort);
    // Nothing chosen reads back as the carrier watch.
    return text.empty() ? "traeger" : text;
}

Teinstellungen einstellungenlesen(const std::filesystem::path& profildatei)
{
    const Tprofil profil = Tprofil::laden(profildatei);
    Teinstellungen e;
    for (const Schluessel& s : schluessel)
        lesen(profil, s, e);
    return e;
}

Tergebnis einstellungenschreiben(const std::filesystem::path& profildatei, const Teinstellungen& e)
{
    Tprofil profil = Tprofil::laden(profildatei);
    for (const Schluessel& s : schluessel) {
        const std::string wert = gespeichert(s, e, profil);
        if (s.nurwennabweichend && wert == s.vorgabe && !profil.enthaelt(sektion, s.name))
            continue;
        if (Tergebnis e = profil.setzen(sektion, s.name, wert); !e)
            return e;
    }
    return profil.speichern();
}
