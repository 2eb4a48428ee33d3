#include "util/cp1252.h"

#include <array>
#include <cstdint>

namespace {

// Bytes 0x80 to 0x9F; the five that Windows-1252 leaves undefined stand for the C1 control of
// the same number, so that every byte survives the trip to UTF-8 and back.
constexpr std::array<char32_t, 32> obereszeichen = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char32_t zeichenvon(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return obereszeichen[byte - 0x80];
    return byte;
}

void utf8anhaengen(std::string& aus, char32_t c)
{
    if (c < 0x80) {
        aus += static_cast<char>(c);
    } else if (c < 0x800) {
        aus += static_cast<char>(0xC0 | (c >> 6));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        aus += static_cast<char>(0xE0 | (c >> 12));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char bytevon(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < obereszeichen.size(); ++i)
        if (obereszeichen[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// One character of strict UTF-8 at the start of s. A broken sequence is invalid and
// as long as its valid beginning (at least its first byte), so the byte that broke it
// is read anew.
struct Utf8zeichen {
    std::size_t laenge;
    char32_t zeichen;
    bool gueltig;
};

Utf8zeichen utf8zeichen(std::string_view s)
{
    auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char erstes = byte(0);
    if (erstes < 0x80)
        return {1, erstes, true};
    std::size_t folgende;
    char32_t c;
    unsigned char untere = 0x80, obere = 0xBF;
    if (erstes >= 0xC2 && erstes <= 0xDF) {
        folgende = 1;
        c = erstes & 0x1F;
    } else if (erstes >= 0xE0 && erstes <= 0xEF) {
        folgende = 2;
        c = erstes & 0x0F;
        if (erstes == 0xE0)
            untere = 0xA0;  // overlong
        else if (erstes == 0xED)
            obere = 0x9F;   // surrogates
    } else if (erstes >= 0xF0 && erstes <= 0xF4) {
        folgende = 3;
        c = erstes & 0x07;
        if (erstes == 0xF0)
            untere = 0x90;  // overlong
        else if (erstes == 0xF4)
            obere = 0x8F;   // above U+10FFFF
    } else {
        return {1, 0, false};
    }
    for (std::size_t k = 1; k <= folgende; ++k) {
        if (k >= s.size() || byte(k) < untere || byte(k) > obere)
            return {k, 0, false};
        c = (c << 6) | (byte(k) & 0x3F);
        untere = 0x80;
        obere = 0xBF;
    }
    return {folgende + 1, c, true};
}

}  // namespace

std::string cp1252zuutf8(std::string_view cp1252)
{
    std::string aus;
    aus.reserve(cp1252.size() * 2);
    for (char c : cp1252)
        utf8anhaengen(aus, zeichenvon(static_cast<unsigned char>(c)));
    return aus;
}

std::string utf8zucp1252(std::string_view utf8)
{
    std::string aus;
    aus.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8zeichen z = utf8zeichen(utf8);
        aus += z.gueltig ? bytevon(z.zeichen) : '?';
        utf8.remove_prefix(z.laenge);
    }
    return aus;
}

bool utf8gueltig(std::string_view text)
{
    while (!text.empty()) {
        const Utf8zeichen z = utf8zeichen(text);
        if (!z.gueltig)
            return false;
        text.remove_prefix(z.laenge);
    }
    return true;
}

std::string dateinamentext(std::string_view bytes)
{
    return utf8gueltig(bytes) ? std::string(bytes) : cp1252zuutf8(bytes);
}

bool cp1252darstellbar(std::string_view utf8)
{
    while (!utf8.empty()) {
        const Utf8zeichen z = utf8zeichen(utf8);
        if (!z.gueltig || (bytevon(z.zeichen) == '?' && z.zeichen != '?'))
            return false;
        utf8.remove_prefix(z.laenge);
    }
    return true;
}

std::string cp1252ersetzt(std::string_view utf8)
{
    return cp1252darstellbar(utf8) ? std::string(utf8) : cp1252zuutf8(utf8zucp1252(utf8));
}

std::size_t zeichenzahl(std::string_view utf8)
{
    std::size_t n = 0;
    for (; !utf8.empty(); ++n)
        utf8.remove_prefix(utf8zeichen(utf8).laenge);
    return n;
}

std::string_view zeichenanfang(std::string_view utf8, std::size_t n)
{
    std::size_t laenge = 0;
    for (; n > 0 && laenge < utf8.size(); --n)
        laenge += utf8zeichen(utf8.substr(laenge)).laenge;
    return utf8.substr(0, laenge);
}

char kleinbuchstabe(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The small forms in UTF-8 keep their length: À to Þ are C3 80 to C3 9E and their small
// forms C3 A0 to C3 BE; Š, Œ, Ž are C5 A0, C5 92, C5 BD beside their small forms; Ÿ is
// C5 B8 and ÿ C3 BF.
void kleinschreiben(std::string& t, Faltung faltung)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            t[i] = kleinbuchstabe(t[i]);
            continue;
        }
        if (faltung == Faltung::ascii || (b != 0xC3 && b != 0xC5) || i + 1 >= t.size())
            continue;
        const auto f = static_cast<unsigned char>(t[i + 1]);
        if (b == 0xC3 && f >= 0x80 && f <= 0x9E && f != 0x97) {
            t[i + 1] = static_cast<char>(f + 0x20);
        } else if (b == 0xC5) {
            switch (f) {
            case 0xA0: case 0x92: case 0xBD: t[i + 1] = static_cast<char>(f + 1); break;
            case 0xB8: t[i] = '\xC3'; t[i + 1] = '\xBF'; break;
            default: break;
            }
        }
        ++i;  // the second byte is done
    }
}

std::string kleingeschrieben(std::string_view utf8, Faltung faltung)
{
    std::string t(utf8);
    kleinschreiben(t, faltung);
    return t;
}

std::string sortierschluessel(std::string_view utf8)
{
    // In one pass: each character folded, then as its stored byte.
    std::string schluessel;
    schluessel.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8zeichen z = utf8zeichen(utf8);
        char32_t c = z.zeichen;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c += 0x20;
        else if (c == 0x160 || c == 0x152 || c == 0x17D)
            ++c;
        else if (c == 0x178)
            c = 0xFF;
        schluessel += z.gueltig ? bytevon(c) : '?';
        utf8.remove_prefix(z.laenge);
    }
    return schluessel;
}

bool gleichohnefall(std::string_view a, std::string_view b, Faltung faltung)
{
    if (a.size() != b.size())
        return false;
    if (faltung == Faltung::ascii) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (kleinbuchstabe(a[i]) != kleinbuchstabe(b[i]))
                return false;
        return true;
    }
    return kleingeschrieben(a, faltung) == kleingeschrieben(b, faltung);
}
