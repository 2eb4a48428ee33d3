#include "util/zeittext.h"
#include "util/cp1252.h"
#include "util/kalender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

constexpr std::size_t zeitlaenge = 20;  // time formats and time texts are cut to this length
constexpr std::size_t textlaenge = 255;
constexpr int hoechstestellen = 18;

// Case folding covers a to z only.
char klein(char c)
{
    return kleinbuchstabe(c);
}

bool istklein(char c)
{
    return c >= 'a' && c <= 'z';
}

bool gleich(char a, char b)
{
    return klein(a) == klein(b);
}

bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

int hexwert(char c)
{
    if (ziffer(c))
        return c - '0';
    const char k = klein(c);
    if (k >= 'a' && k <= 'f')
        return k - 'a' + 10;
    return -1;
}

// Skips leading blanks and an optional sign; true for '-'.
bool vorzeichenlesen(std::string_view s, std::size_t& i)
{
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        return s[i++] == '-';
    return false;
}

// The real syntax: blanks, a sign, digits with an optional point and fraction, an optional exponent.
bool reelllesen(std::string_view s, double& ergebnis)
{
    std::size_t i = 0;
    const bool negativ = vorzeichenlesen(s, i);
    const std::size_t anfang = i;
    std::size_t ziffern = 0;
    for (; i < s.size() && ziffer(s[i]); ++i)
        ++ziffern;
    if (ziffern == 0)
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && ziffer(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentziffern = 0;
        for (; i < s.size() && ziffer(s[i]); ++i)
            ++exponentziffern;
        if (exponentziffern == 0)
            return false;
    }
    if (i != s.size())
        return false;
    // from_chars ignores the locale, which a Qt program sets from the environment.
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(s.data() + anfang, s.data() + s.size(), wert);
    if (fehler != std::errc() || ende != s.data() + s.size()) {
        // Too small to show is zero; too large for a double is no amount.
        return false;
    }
    ergebnis = negativ ? -wert : wert;
    return true;
}

void musterersetzen(std::string& s, std::string_view muster, std::size_t stelle)
{
    for (std::size_t pos = s.find(muster); pos != std::string::npos; pos = s.find(muster, pos + 1))
        s[pos + stelle] = '0';
}

// The magnitude in fixed point. Rounds the shortest decimal text that reads back as the same
// double, so 0.125 and 0.015 round up as written rather than by their binary approximations.
std::string festkomma(double betrag, int stellen)
{
    char puffer[64];
    const auto ergebnis =
        std::to_chars(puffer, puffer + sizeof puffer, betrag, std::chars_format::scientific);
    const std::string_view text(puffer, static_cast<std::size_t>(ergebnis.ptr - puffer));
    const std::size_t epos = text.find('e');
    std::string ziffern;
    for (char c : text.substr(0, epos))
        if (ziffer(c))
            ziffern += c;
    std::string_view exponenttext = text.substr(epos + 1);
    if (!exponenttext.empty() && exponenttext.front() == '+')
        exponenttext.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponenttext.data(), exponenttext.data() + exponenttext.size(), exponent);

    // Digits before the point: the leading digit stands for 10^exponent.
    const int vorn = exponent + 1;
    std::string ganz;
    std::string bruch;
    if (vorn > 0) {
        const auto v = static_cast<std::size_t>(vorn);
        ganz = ziffern.substr(0, std::min(v, ziffern.size()));
        if (v > ziffern.size())
            ganz.append(v - ziffern.size(), '0');
        else
            bruch = ziffern.substr(v);
    } else {
        ganz = "0";
        bruch = std::string(static_cast<std::size_t>(-vorn), '0') + ziffern;
    }
    const auto s = static_cast<std::size_t>(stellen);
    bool aufrunden = false;
    if (bruch.size() > s) {
        aufrunden = bruch[s] >= '5';  // half away from zero: the magnitude goes up
        bruch.resize(s);
    } else {
        bruch.append(s - bruch.size(), '0');
    }
    std::string alle = ganz + bruch;
    if (aufrunden) {
        std::size_t i = alle.size();
        while (i > 0) {
            --i;
            if (alle[i] == '9') {
                alle[i] = '0';
            } else {
                ++alle[i];
                break;
            }
            if (i == 0)
                alle.insert(alle.begin(), '1');
        }
    }
    const std::size_t ganzlaenge = alle.size() - s;
    std::string aus = alle.substr(0, ganzlaenge);
    const std::size_t erste = aus.find_first_not_of('0');
    aus = erste == std::string::npos ? "0" : aus.substr(erste);
    if (s > 0)
        aus += '.' + alle.substr(ganzlaenge);
    return aus;
}

void trennzeicheneinsetzen(std::string& text, char dezimalzeichen, char tausenderzeichen)
{
    const std::size_t punkt = text.find('.');
    if (punkt == std::string::npos)
        return;  // no decimal separator, no grouping
    if (dezimalzeichen != 0)
        text[punkt] = dezimalzeichen;
    if (tausenderzeichen == 0)
        return;
    // Positions count from 1; a separator goes in before position p.
    std::size_t p = punkt + 1;
    while (p > 3) {
        p -= 3;
        if (p > 1 && ziffer(text[p - 2]))
            text.insert(p - 1, 1, tausenderzeichen);
    }
}

std::string betragausfuehren(const std::string& zahl, int breite, char dezimalzeichen,
                             char tausenderzeichen)
{
    std::string text = zahl;
    if (text.size() < static_cast<std::size_t>(breite))
        text.insert(0, static_cast<std::size_t>(breite) - text.size(), ' ');
    trennzeicheneinsetzen(text, dezimalzeichen, tausenderzeichen);
    return text;
}

}  // namespace

int32_t zeitzusekunden(uint8_t stunde, uint8_t minute, uint8_t sekunde)
{
    return ((static_cast<int32_t>(stunde) % 24) * 3600 + static_cast<int32_t>(minute) * 60 +
            sekunde) %
           sekundenprotag;
}

bool zeitgueltig(int16_t stunde, int16_t minute, int16_t sekunde)
{
    // 60 is accepted for minute and second; it carries when the time is joined.
    return stunde >= 0 && stunde <= 23 && minute >= 0 && minute <= 60 && sekunde >= 0 &&
           sekunde <= 60;
}

void sekundenzerlegen(int32_t sekunden, uint8_t& stunde, uint8_t& minute, uint8_t& sekunde)
{
    if (sekunden == -1) {
        stunde = minute = sekunde = 0;
        return;
    }
    const int32_t h = sekunden / 3600;
    const int32_t rest = sekunden - h * 3600;
    // Kept in 8 bits as the fields are; 100 hours show as 100, more wrap.
    stunde = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(rest / 60);
    sekunde = static_cast<uint8_t>(rest - (rest / 60) * 60);
}

void zeichenersetzen(std::string& text, char buchstabe, char zeichen)
{
    for (char& c : text)
        if (gleich(c, buchstabe))
            c = zeichen;
}

void feldeinsetzen(std::string& text, char buchstabe, int16_t wert)
{
    // The small letter first, else its capital.
    std::size_t pos = text.find(buchstabe);
    if (pos == std::string::npos && istklein(buchstabe)) {
        const auto gross = std::find_if(text.begin(), text.end(),
                                        [buchstabe](char c) { return gleich(c, buchstabe); });
        if (gross != text.end())
            pos = static_cast<std::size_t>(gross - text.begin());
    }
    if (pos == std::string::npos)
        return;
    std::size_t ende = pos;
    while (ende + 1 < text.size() && gleich(text[ende + 1], buchstabe))
        ++ende;
    std::string zahl = std::to_string(wert);
    zahl.insert(0, 20 - zahl.size(), ' ');
    // The run's length decides how many digits show; those that do not fit on the left drop out.
    std::size_t quelle = zahl.size();
    std::size_t i = ende + 1;
    while (i > 0 && quelle > 0 && gleich(text[i - 1], buchstabe)) {
        --i;
        --quelle;
        const char c = zahl[quelle];
        text[i] = (c == ' ' && istklein(text[i])) ? '0' : c;
    }
}

void feldlesen(const std::string& format, const std::string& text, char buchstabe, int16_t& wert,
               int16_t fehlerwert, int16_t vorgabe)
{
    wert = vorgabe;
    std::size_t start = 0;
    while (start < format.size() && !gleich(format[start], buchstabe))
        ++start;
    if (start == format.size() || text.size() != format.size())
        return;
    std::string gesammelt;
    for (std::size_t i = start; i < format.size(); ++i)
        if (gleich(format[i], buchstabe) && text[i] != ' ')
            gesammelt += text[i];
    int32_t zahl = 0;
    if (ganzzahllesen(gesammelt, zahl))
        wert = static_cast<int16_t>(static_cast<uint16_t>(zahl));
    else
        wert = fehlerwert;
}

std::string sekundenzutext(const std::string& format, int32_t sekunden)
{
    std::string text = format.substr(0, zeitlaenge);
    uint8_t stunde, minute, sekunde;
    sekundenzerlegen(sekunden, stunde, minute, sekunde);
    std::size_t epos = std::string::npos;
    const std::size_t tpos = text.find('t');
    if (tpos != std::string::npos) {
        text[tpos] = stunde < 12 ? 'a' : 'p';
        epos = text.find('e');
        if (stunde == 0)
            stunde = 12;
        else if (stunde >= 13 && stunde <= 23)
            stunde = static_cast<uint8_t>(stunde - 12);
    }
    if (sekunden == -1) {
        zeichenersetzen(text, 'h', ' ');
        zeichenersetzen(text, 'm', ' ');
        zeichenersetzen(text, 's', ' ');
    } else {
        feldeinsetzen(text, 'h', stunde);
        feldeinsetzen(text, 'm', minute);
        feldeinsetzen(text, 's', sekunde);
    }
    std::replace(text.begin(), text.end(), ':', zeittrenner);
    if (epos != std::string::npos)
        text[epos] = 'm';
    return text;
}

bool textzuzeit(const std::string& format, const std::string& text, int16_t& stunde,
                int16_t& minute, int16_t& sekunde)
{
    const std::string f = format.substr(0, zeitlaenge);
    const std::string t = text.substr(0, zeitlaenge);
    feldlesen(f, t, 'h', stunde, -1, 0);
    feldlesen(f, t, 'm', minute, -1, 0);
    feldlesen(f, t, 's', sekunde, -1, 0);
    if (stunde == -1 || minute == -1 || sekunde == -1)
        return false;
    // A text too short to reach the am/pm letter has no valid letter there.
    auto zeichenbei = [&t](std::size_t pos) { return pos < t.size() ? klein(t[pos]) : '\0'; };
    const std::size_t tpos = f.find('t');
    if (tpos != std::string::npos) {
        const char c = zeichenbei(tpos);
        const bool zwoelfstunden = stunde >= 1 && stunde <= 11;
        if (c == 'p') {
            if (zwoelfstunden)
                stunde = static_cast<int16_t>(stunde + 12);
            else if (stunde != 12)
                stunde = -1;
        } else if (c == 'a' || c == ' ') {
            if (stunde == 12)
                stunde = 0;
            else if (!zwoelfstunden)
                stunde = -1;
        } else {
            stunde = -1;
        }
    }
    const std::size_t epos = f.find('e');
    if (epos != std::string::npos) {
        const char c = zeichenbei(epos);
        if (c != 'm' && c != ' ')
            stunde = -1;
    }
    return zeitgueltig(stunde, minute, sekunde);
}

int32_t textzusekunden(const std::string& format, const std::string& text)
{
    int16_t stunde, minute, sekunde;
    if (!textzuzeit(format, text, stunde, minute, sekunde))
        return -1;
    return zeitzusekunden(static_cast<uint8_t>(stunde), static_cast<uint8_t>(minute),
                          static_cast<uint8_t>(sekunde));
}

std::string zahlzutext(int32_t wert)
{
    return std::to_string(wert);
}

std::string betragzutext(double wert, int breite, int stellen, char dezimalzeichen,
                         char tausenderzeichen)
{
    breite = std::clamp(breite, 0, static_cast<int>(textlaenge));
    stellen = std::clamp(stellen, 0, hoechstestellen);
    std::string zahl;
    if (std::isnan(wert))
        zahl = "nan";
    else if (std::isinf(wert))
        zahl = wert < 0 ? "-inf" : "inf";
    else
        zahl = (wert < 0 ? "-" : "") + festkomma(std::fabs(wert), stellen);
    std::string text = betragausfuehren(zahl, breite, dezimalzeichen, tausenderzeichen);
    if (text.size() > textlaenge) {
        // Too long for a text in fixed point: the same value in scientific notation.
        char puffer[64];
        const auto ergebnis = std::to_chars(puffer, puffer + sizeof puffer, wert,
                                            std::chars_format::scientific, stellen);
        text = betragausfuehren(std::string(puffer, ergebnis.ptr), breite, dezimalzeichen,
                                tausenderzeichen);
    }
    return text;
}

int32_t textzuzahl(const std::string& text)
{
    int32_t wert = 0;
    return ganzzahllesen(text, wert) ? wert : 0;
}

double textzubetrag(const std::string& text)
{
    std::string s = text;
    // Shop notation: "12,--" reads as "12,00" and "5.-" as "5.0".
    musterersetzen(s, ",--", 2);
    musterersetzen(s, ".--", 2);
    musterersetzen(s, ",-", 1);
    musterersetzen(s, ".-", 1);
    if (s.size() >= 3 && s[s.size() - 3] == ',') {
        // German notation: the points before a comma with two decimals group thousands.
        std::size_t komma = s.size() - 3;
        for (std::size_t i = 0; i < komma; ++i) {
            if (s[i] == '.') {
                s.erase(i, 1);
                --komma;  // the character that moves up is skipped, so ".." keeps one point
            }
        }
    }
    std::replace(s.begin(), s.end(), ',', '.');
    double wert = 0;
    return reelllesen(s, wert) ? wert : 0.0;
}

std::string linksauffuellen(const std::string& text, uint8_t breite)
{
    if (text.size() >= breite)
        return text;
    return std::string(breite - text.size(), ' ') + text;
}

// The integer syntax: blanks, a sign, then decimal digits or '$' and hex digits, nothing after.
// A value that does not fit 32 bits is no number.
bool ganzzahllesen(std::string_view s, int32_t& ergebnis)
{
    std::size_t i = 0;
    const bool negativ = vorzeichenlesen(s, i);
    uint64_t betrag = 0;
    std::size_t ziffern = 0;
    if (i < s.size() && s[i] == '$') {
        ++i;
        for (; i < s.size() && hexwert(s[i]) >= 0; ++i, ++ziffern) {
            betrag = betrag * 16 + static_cast<uint64_t>(hexwert(s[i]));
            if (betrag > 0xFFFFFFFFu)
                return false;
        }
        if (ziffern == 0 || i != s.size())
            return false;
        // A hex text is a 32-bit pattern: $FFFFFFFF is -1.
        const uint32_t muster = static_cast<uint32_t>(betrag);
        ergebnis = static_cast<int32_t>(negativ ? 0u - muster : muster);
        return true;
    }
    const uint64_t grenze = negativ ? 2147483648u : 2147483647u;
    for (; i < s.size() && ziffer(s[i]); ++i, ++ziffern) {
        betrag = betrag * 10 + static_cast<uint64_t>(s[i] - '0');
        if (betrag > grenze)
            return false;
    }
    if (ziffern == 0 || i != s.size())
        return false;
    ergebnis = negativ ? static_cast<int32_t>(0 - static_cast<int64_t>(betrag))
                       : static_cast<int32_t>(betrag);
    return true;
}
