#include "util/tabstops.h"
#include "util/zeittext.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "util/cp1252.h"

namespace {

bool steuerzeichen(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string gestutzt(const std::string& text)
{
    size_t anfang = 0, ende = text.size();
    while (anfang < ende && steuerzeichen(text[anfang]))
        ++anfang;
    while (ende > anfang && steuerzeichen(text[ende - 1]))
        --ende;
    return text.substr(anfang, ende - anfang);
}


// Length of the well-formed UTF-8 sequence at the start of s, 0 when there is none.
size_t utf8laenge(std::string_view s)
{
    unsigned char b = static_cast<unsigned char>(s[0]);
    size_t folge;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        folge = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        folge = 2;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        folge = 3;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (s.size() <= folge)
        return 0;
    for (size_t k = 1; k <= folge; ++k) {
        unsigned char f = static_cast<unsigned char>(s[k]);
        if (f < (k == 1 ? lo : 0x80) || f > (k == 1 ? hi : 0xBF))
            return 0;
    }
    return folge + 1;
}

// The message is UTF-8: the piece's UTF-8 is kept, any other byte (a Windows-1252
// text, or a character cut by the 15-character limit) is taken as Windows-1252.
std::string alsutf8(std::string_view stueck)
{
    std::string text;
    while (!stueck.empty()) {
        size_t n = utf8laenge(stueck);
        if (n > 0)
            text.append(stueck.substr(0, n));
        else
            text += cp1252zuutf8(stueck.substr(0, n = 1));
        stueck.remove_prefix(n);
    }
    return text;
}

}  // namespace

Twert<Tabprozente> tabprozenteparsen(const std::string& text)
{
    Tabprozente tabs{};
    std::string rest = text;
    int32_t vorher = -1;
    bool letzter = false;
    for (size_t platz = 0; !letzter && platz < tabs.size(); ++platz) {
        rest = gestutzt(rest);
        size_t trenner = rest.find(',');
        if (trenner == std::string::npos)
            trenner = rest.find(' ');
        std::string stueck;
        if (trenner == std::string::npos) {
            stueck = rest;
            letzter = true;
        } else {
            stueck = gestutzt(rest.substr(0, trenner)).substr(0, 15);
            rest.erase(0, trenner + 1);
        }
        int32_t wert = 0;
        if (!ganzzahllesen(stueck, wert))
            return Tergebnis::fehler(Ttabfehler::umwandlung,
                                     "'" + alsutf8(stueck) + "' ist kein g\xC3\xBCltiger Integerwert");
        if (wert < 0 || wert > 200)
            return Tergebnis::fehler(Ttabfehler::ordnung, "Tab percentage values must be between 0 and 200");
        tabs[platz] = static_cast<int16_t>(wert);
        if (vorher >= wert)
            return Tergebnis::fehler(Ttabfehler::ordnung, "Tab percentage values must be in increasing order");
        vorher = wert;
    }
    return tabs;
}

std::string tabprozentetext(const Tabprozente& tabs)
{
    std::string text = std::to_string(tabs[0]);
    for (size_t platz = 1; tabs[0] != 0 && platz < tabs.size() && tabs[platz] != 0; ++platz)
        text += ", " + std::to_string(tabs[platz]);
    return text;
}

// Computed in 64 bits and held to the 32-bit range; a base unit that is not positive
// leaves the list its default stops.
std::vector<int32_t> tabstopsberechnen(const Tabprozente& tabs, int32_t breite, int32_t basis)
{
    std::vector<int32_t> stops;
    if (basis <= 0)
        return stops;
    for (size_t platz = 0; platz < tabs.size() && tabs[platz] > 0; ++platz) {
        int64_t stop = static_cast<int64_t>(breite) * tabs[platz] / basis / 25;
        stops.push_back(static_cast<int32_t>(std::clamp<int64_t>(
            stop, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    }
    return stops;
}
