/*
 * Turns a text of percentages into an array, the array back into text, and the array into stops in
 * dialog units. The array carries the list between these steps, and its first 0 ends it. Since the
 * parser demands rising values, a 0 it reads can stand only in front, where it makes the list
 * empty.
 */
#include "util/tabstops.h"
#include "util/zeittext.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "util/cp1252.h"

namespace {

bool steuerzeichen(char c)
{
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // trimmed like blanks.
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


// The message is UTF-8, as the profile's text is; a malformed byte shows as '?'.
std::string alsutf8(std::string_view stueck)
{
    return utf8gueltig(stueck) ? std::string(stueck) : cp1252ersetzt(stueck);
}

}  // namespace

Twert<Tabprozente> tabprozenteparsen(const std::string& text)
{
    Tabprozente tabs{};
    std::string rest = text;
    // Starts below the range so that a 0 passes as first value; after that an equal value fails
    // like a smaller one.
    int32_t vorher = -1;
    bool letzter = false;
    for (size_t platz = 0; !letzter && platz < tabs.size(); ++platz) {
        rest = gestutzt(rest);
        size_t trenner = rest.find(',');
        // A blank separates only when no comma is left: "15 26 37" gives three values, but "15 26,
        // 37" fails on the piece "15 26".
        if (trenner == std::string::npos)
            trenner = rest.find(' ');
        std::string stueck;
        if (trenner == std::string::npos) {
            // An empty text or a trailing comma ends here with an empty piece, which ganzzahllesen
            // rejects.
            stueck = rest;
            letzter = true;
        } else {
            stueck = std::string(zeichenanfang(gestutzt(rest.substr(0, trenner)), 15));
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
        // A dialog unit is a quarter of the base unit, so per cent times 4 / 100 becomes / 25: 15
        // per cent of 400 pixels at base 8 gives 6000 / 8 / 25 = 30.
        int64_t stop = static_cast<int64_t>(breite) * tabs[platz] / basis / 25;
        stops.push_back(static_cast<int32_t>(std::clamp<int64_t>(
            stop, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    }
    return stops;
}
