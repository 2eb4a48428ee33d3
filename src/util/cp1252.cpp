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

char kleinbuchstabe(char c, Faltung faltung)
{
    const auto b = static_cast<unsigned char>(c);
    constexpr unsigned char abstand = 'a' - 'A';  // the same for À to Þ
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + abstand);
    if (faltung == Faltung::ascii)
        return c;
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return static_cast<char>(b + abstand);
    switch (b) {
    case 0x8A: return '\x9A';  // Š
    case 0x8C: return '\x9C';  // Œ
    case 0x8E: return '\x9E';  // Ž
    case 0x9F: return '\xFF';  // Ÿ
    default: return c;
    }
}

bool gleichohnefall(std::string_view a, std::string_view b, Faltung faltung)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kleinbuchstabe(a[i], faltung) != kleinbuchstabe(b[i], faltung))
            return false;
    return true;
}
