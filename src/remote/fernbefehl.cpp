/*
 * Writes and reads the one-line messages of the remote control, for both ends of the wire. A
 * request goes from fernanfragetext to fernanfragelesen; a reply made by fernantworttext is read
 * by fernantwortlesen, one made by fernwahltext by fernwahllesen. The functions keep no state.
 * Writers append the "\n", readers expect it gone, so both sides must agree on the limit: 511
 * bytes of text and the line end.
 */
#include "remote/fernbefehl.h"

#include <algorithm>
#include <vector>

#include "util/cp1252.h"

namespace {

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
// count as control characters.
bool steuerzeichen(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// An entry text is one that the phone book can hold: malformed UTF-8 and characters that
// Windows-1252 lacks are none.
bool eintragtext(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), steuerzeichen) && cp1252darstellbar(text);
}

std::string feld(const std::string& text)
{
    std::string f = text;
    for (char& c : f)
        if (c <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return f;
}

// Splits at single blanks; empty fields stay, so "OK  FREI" has three.
std::vector<std::string_view> felder(std::string_view zeile)
{
    std::vector<std::string_view> teile;
    while (true) {
        // Without a blank, npos makes substr take all that is left, so even an empty line yields
        // one empty field.
        const size_t leer = zeile.find(' ');
        teile.push_back(zeile.substr(0, leer));
        if (leer == std::string_view::npos)
            return teile;
        zeile.remove_prefix(leer + 1);
    }
}

// Takes off one "\r" at most; in a request a second one is then refused as a control character.
void zeilenendeab(std::string_view& zeile)
{
    if (!zeile.empty() && zeile.back() == '\r')
        zeile.remove_suffix(1);
}

// One reply line: control characters blanked, cut to the limit at a character boundary.
std::string zeilentext(std::string zeile)
{
    for (char& c : zeile)
        if (steuerzeichen(c))
            c = ' ';
    if (zeile.size() > fernzeilengrenze - 1) {
        // zeile[laenge] is the first byte to be dropped. With an "ä" at bytes 510 and 511, byte
        // 511 is a continuation byte, so the cut moves back to 510 and the whole letter goes.
        size_t laenge = fernzeilengrenze - 1;
        // Not inside a UTF-8 sequence: back over its continuation bytes.
        while (laenge > 0 && (static_cast<unsigned char>(zeile[laenge]) & 0xC0) == 0x80)
            --laenge;
        zeile.resize(laenge);
    }
    return zeile + "\n";
}

}  // namespace

Twert<Tfernanfrage> fernanfragelesen(std::string_view zeile)
{
    if (zeile.size() >= fernzeilengrenze)
        return Tergebnis::fehler("Anfrage zu lang");
    zeilenendeab(zeile);
    if (std::any_of(zeile.begin(), zeile.end(), steuerzeichen))
        return Tergebnis::fehler("Steuerzeichen in der Anfrage");
    // The word ends at the first blank and the rest is kept as it stands, further blanks included.
    // "START" and "START " both give an empty rest.
    const size_t leer = zeile.find(' ');
    std::string_view wort = zeile.substr(0, leer);
    std::string_view rest = leer == std::string_view::npos ? std::string_view() : zeile.substr(leer + 1);
    Tfernanfrage anfrage;
    if (gleichohnefall(wort, "START", Faltung::ascii)) {
        anfrage.art = Tfernart::start;
        if (!eintragtext(rest))
            return Tergebnis::fehler("Eintrag ist kein Text des Telefonbuchs");
        anfrage.eintrag = std::string(rest);
        return anfrage;
    }
    if (gleichohnefall(wort, "WAEHLUEBER", Faltung::ascii)) {
        // The provider's name holds no ';', the entry may.
        const size_t trenner = rest.find(';');
        // The first ';' separates: "WAEHLUEBER A;B;C" gives provider "A" and entry "B;C".
        if (trenner == std::string_view::npos || trenner == 0 || !eintragtext(rest.substr(0, trenner)))
            return Tergebnis::fehler("WAEHLUEBER braucht einen Anbieter und einen Eintrag");
        anfrage.anbieter = std::string(rest.substr(0, trenner));
        rest.remove_prefix(trenner + 1);
        // Sends the rest through the WAEHLEN branch, so the entry meets the same checks;
        // "WAEHLUEBER A;" fails there for its empty entry.
        wort = "WAEHLEN";
    }
    if (gleichohnefall(wort, "WAEHLEN", Faltung::ascii)) {
        anfrage.art = Tfernart::waehlen;
        if (rest.empty())
            return Tergebnis::fehler("WAEHLEN braucht einen Eintrag");
        if (!eintragtext(rest))
            return Tergebnis::fehler("Eintrag ist kein Text des Telefonbuchs");
        anfrage.eintrag = std::string(rest);
        return anfrage;
    }
    if (gleichohnefall(wort, "STOP", Faltung::ascii))
        anfrage.art = Tfernart::stopp;
    else if (gleichohnefall(wort, "STATUS", Faltung::ascii))
        anfrage.art = Tfernart::status;
    else
        return Tergebnis::fehler("unbekannte Anfrage");
    // Asks for the blank, not for a rest, so "STOP " is refused as well.
    if (leer != std::string_view::npos)
        return Tergebnis::fehler("Anfrage ohne Argument erwartet");
    return anfrage;
}

Twert<std::string> fernanfragetext(const Tfernanfrage& anfrage)
{
    switch (anfrage.art) {
    case Tfernart::stopp:
        return std::string("STOP\n");
    case Tfernart::status:
        return std::string("STATUS\n");
    case Tfernart::start:
    case Tfernart::waehlen:
        break;
    }
    const bool waehlen = anfrage.art == Tfernart::waehlen;
    if (anfrage.eintrag.empty()) {
        if (waehlen)
            return Tergebnis::fehler("WAEHLEN braucht einen Eintrag");
        return std::string("START\n");
    }
    // This also keeps a "\n" out of the entry, which would split the request into two lines.
    if (!eintragtext(anfrage.eintrag))
        return Tergebnis::fehler("Eintrag ist kein Text des Telefonbuchs");
    // A ';' in the provider would make the reader split too early. For START the provider is
    // neither checked nor sent.
    if (waehlen && !anfrage.anbieter.empty() &&
        (!eintragtext(anfrage.anbieter) || anfrage.anbieter.find(';') != std::string::npos))
        return Tergebnis::fehler("Anbieter ist kein Name der Preisliste");
    std::string zeile = (waehlen ? (anfrage.anbieter.empty() ? "WAEHLEN " : "WAEHLUEBER " + anfrage.anbieter + ";")
                                 : std::string("START ")) +
                        anfrage.eintrag + "\n";
    // The size includes the "\n" here, hence > where fernanfragelesen has >=: 512 bytes pass, and
    // the reader gets 511.
    if (zeile.size() > fernzeilengrenze)
        return Tergebnis::fehler("Eintrag zu lang");
    return zeile;
}

std::string fernantworttext(const Tfernstatus& status)
{
    // An empty duration is sent as "0:00", since fernantwortlesen refuses an empty field.
    std::string zeile = std::string("OK ") + (status.laeuft ? "LAEUFT" : "FREI") + (status.modem ? " MODEM " : " NUTZER ") +
                        feld(status.dauer.empty() ? "0:00" : status.dauer);
    if (!status.kosten.empty())
        zeile += " " + feld(status.kosten);
    // A cut at any byte will do, as feld has left only ASCII.
    zeile.resize(std::min(zeile.size(), fernzeilengrenze - 1));
    return zeile + "\n";
}

// fernantwortlesen refuses this line in spite of its "OK", because WAEHLT is neither LAEUFT nor
// FREI.
std::string fernwahltext(const std::string& zustand)
{
    return zeilentext("OK WAEHLT " + zustand);
}

std::string fernfehlertext(const std::string& grund)
{
    return zeilentext("FEHLER " + grund);
}

Twert<Tfernstatus> fernantwortlesen(std::string_view zeile)
{
    zeilenendeab(zeile);
    if (zeile.size() >= fernzeilengrenze)
        return Tergebnis::fehler("Antwort zu lang");
    // The meter's reason comes back as the error itself, so a caller sees a refusal and an
    // unreadable reply in the same way.
    if (zeile.substr(0, 7) == "FEHLER ")
        return Tergebnis::fehler(std::string(zeile.substr(7)));
    const auto teile = felder(zeile);
    // Four fields without a cost, five with one. A trailing blank, as in "OK FREI NUTZER 0:00 ",
    // makes an empty fifth field and is refused.
    if (teile.size() < 4 || teile.size() > 5 || teile[0] != "OK" || (teile[1] != "LAEUFT" && teile[1] != "FREI") ||
        (teile[2] != "MODEM" && teile[2] != "NUTZER") || teile[3].empty() || (teile.size() == 5 && teile[4].empty()))
        return Tergebnis::fehler("unverständliche Antwort des Kostometers");
    Tfernstatus s;
    s.laeuft = teile[1] == "LAEUFT";
    s.modem = teile[2] == "MODEM";
    s.dauer = std::string(teile[3]);
    if (teile.size() == 5)
        s.kosten = std::string(teile[4]);
    return s;
}

std::optional<std::string> fernwahllesen(std::string_view zeile)
{
    zeilenendeab(zeile);
    if (zeile.size() >= fernzeilengrenze || zeile.substr(0, 10) != "OK WAEHLT ")
        return std::nullopt;
    // Nothing after the prefix gives an empty string, not nullopt.
    return std::string(zeile.substr(10));
}

std::string fernstatusmeldung(const Tfernstatus& status)
{
    const std::string kosten = status.kosten.empty() ? "" : ", Kosten " + status.kosten + " DM";
    // The literal is split after \xA4 because the "c" that follows is a hex digit and would be
    // read into the escape.
    if (status.laeuft)
        return "Gespr\xC3\xA4" "ch l\xC3\xA4uft seit " + status.dauer + kosten + "\n";
    if (status.dauer == keingespraech)
        return "Kein Gespr\xC3\xA4" "ch\n";
    // With "1:05" and "0.36" the bracket reads "(zuletzt 1:05, Kosten 0.36 DM)".
    return "Kein Gespr\xC3\xA4" "ch (zuletzt " + status.dauer + kosten + ")\n";
}
