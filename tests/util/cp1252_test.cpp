#include "util/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1252, AlleBytesUeberlebenDenWegNachUtf8UndZurueck)
{
    std::string alle;
    for (int b = 0; b < 256; ++b)
        alle += static_cast<char>(b);
    EXPECT_EQ(utf8zucp1252(cp1252zuutf8(alle)), alle);
}

TEST(Cp1252, ZeichenInBeideRichtungen)
{
    const std::pair<std::string, std::string> faelle[] = {
        {"Gr\xfc\xdf" "e", "Grüße"},
        {"M\xe4rz.96", "März.96"},
        {"\x80", "€"},
        {"\x84\x93", "„“"},
        {"\x8a\x9a\x9f", "ŠšŸ"},
        {"\x99", "™"},
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        {"\xa0\xff", "\xc2\xa0ÿ"},
        {"abc\r\n", "abc\r\n"},
        {"", ""},
    };
    for (const auto& [cp, utf8] : faelle) {
        EXPECT_EQ(cp1252zuutf8(cp), utf8);
        EXPECT_EQ(utf8zucp1252(utf8), cp) << utf8;
    }
}

TEST(Cp1252, FehlendeZeichenUndKaputtesUtf8WerdenFragezeichen)
{
    struct Fall {
        std::string utf8, cp;
        bool gueltig;  // well-formed UTF-8, only missing from Windows-1252
    };
    const Fall faelle[] = {
        {"→", "?", true},              // not in Windows-1252
        {"a中b", "a?b", true},
        {"😀", "?", true},
        {"\xc2\x80", "?", true},       // U+0080: its byte stands for the euro sign
        {"\xff", "?", false},
        {"\x80x", "?x", false},         // a continuation byte alone
        {"\xc0\xaf", "??", false},      // overlong form
        {"\xe2\x82" "a", "?a", false},  // cut short: one mark, the next character survives
        {"a\xc3", "a?", false},
        {"\xed\xa0\x80", "???", false}, // surrogate
        {"\xf4\x90\x80\x80", "????", false},  // above U+10FFFF
        {"\xf0\x9f\x98", "?", false},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(utf8zucp1252(f.utf8), f.cp) << f.utf8;
        EXPECT_EQ(utf8gueltig(f.utf8), f.gueltig) << f.utf8;
    }
}

TEST(Cp1252, GueltigesUtf8)
{
    const std::pair<std::string, bool> faelle[] = {
        {"", true},
        {"M\xc3\xa4rz.96", true},
        {"\xe2\x82\xac \xf0\x9f\x98\x80", true},  // three and four bytes
        {"\xed\x9f\xbf", true},                     // U+D7FF, just below the surrogates
        {"\xf4\x8f\xbf\xbf", true},                 // U+10FFFF
        {"M\xe4rz.96", false},                        // the Windows-1252 name of the same file
        {"\xe0\x9f\xbf", false},                     // overlong three bytes
        {"\xf0\x8f\xbf\xbf", false},                 // overlong four bytes
        {"\xc3", false},
    };
    for (const auto& [text, gueltig] : faelle)
        EXPECT_EQ(utf8gueltig(text), gueltig) << text;
}

TEST(Cp1252, KleinbuchstabenNachFaltung)
{
    struct Fall {
        char gross, ascii, windows1252;
    };
    const Fall faelle[] = {
        {'A', 'a', 'a'}, {'Z', 'z', 'z'}, {'a', 'a', 'a'}, {'@', '@', '@'}, {'[', '[', '['},
        {'\xC0', '\xC0', '\xE0'},  // À
        {'\xDC', '\xDC', '\xFC'},  // Ü
        {'\xDE', '\xDE', '\xFE'},  // Þ
        {'\xD7', '\xD7', '\xD7'},  // × has no small form
        {'\xDF', '\xDF', '\xDF'},  // ß is small already
        {'\x8A', '\x8A', '\x9A'},  // Š
        {'\x8C', '\x8C', '\x9C'},  // Œ
        {'\x8E', '\x8E', '\x9E'},  // Ž
        {'\x9F', '\x9F', '\xFF'},  // Ÿ
        {'\xFC', '\xFC', '\xFC'},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(kleinbuchstabe(f.gross, Faltung::ascii), f.ascii) << int(f.gross);
        EXPECT_EQ(kleinbuchstabe(f.gross, Faltung::windows1252), f.windows1252) << int(f.gross);
    }
    EXPECT_TRUE(gleichohnefall("M\xC4RZ", "m\xE4rz", Faltung::windows1252));
    EXPECT_FALSE(gleichohnefall("M\xC4RZ", "m\xE4rz", Faltung::ascii));
    EXPECT_FALSE(gleichohnefall("abc", "ab", Faltung::ascii));
}

}  // namespace
