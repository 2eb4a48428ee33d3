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
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    auto byte = [&utf8](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n) {
        const unsigned char erstes = byte(i++);
        if (erstes < 0x80) {
            aus += static_cast<char>(erstes);
            continue;
        }
        // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. A broken
        // sequence gives one '?' for its valid beginning; the byte that broke it is read anew.
        int folgende;
        char32_t c;
        unsigned char untere = 0x80, obere = 0xBF;
        if (erstes >= 0xC2 && erstes <= 0xDF) {
            folgende = 1;
            c = erstes & 0x1F;
        } else if (erstes >= 0xE0 && erstes <= 0xEF) {
            folgende = 2;
            c = erstes & 0x0F;
            if (erstes == 0xE0)
                untere = 0xA0;
            else if (erstes == 0xED)
                obere = 0x9F;
        } else if (erstes >= 0xF0 && erstes <= 0xF4) {
            folgende = 3;
            c = erstes & 0x07;
            if (erstes == 0xF0)
                untere = 0x90;
            else if (erstes == 0xF4)
                obere = 0x8F;
        } else {
            aus += '?';
            continue;
        }
        bool gut = true;
        for (int k = 0; k < folgende; ++k) {
            if (i >= n || byte(i) < untere || byte(i) > obere) {
                gut = false;
                break;
            }
            c = (c << 6) | (byte(i++) & 0x3F);
            untere = 0x80;
            obere = 0xBF;
        }
        aus += gut ? bytevon(c) : '?';
    }
    return aus;
}
