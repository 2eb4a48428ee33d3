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
        std::string gross, ascii, windows1252;
    };
    const Fall faelle[] = {
        {"A", "a", "a"}, {"Z", "z", "z"}, {"a", "a", "a"}, {"@", "@", "@"}, {"[", "[", "["},
        {"À", "À", "à"},
        {"Ü", "Ü", "ü"},
        {"Þ", "Þ", "þ"},
        {"×", "×", "×"},  // has no small form
        {"ß", "ß", "ß"},  // is small already
        {"Š", "Š", "š"},
        {"Œ", "Œ", "œ"},
        {"Ž", "Ž", "ž"},
        {"Ÿ", "Ÿ", "ÿ"},  // two bytes each, in two blocks
        {"ü", "ü", "ü"},
        {"€", "€", "€"},
        {"Ā", "Ā", "Ā"},  // beyond Windows-1252: as it stands
        {"MÄRZ über Ÿ", "mÄrz über Ÿ", "märz über ÿ"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(kleingeschrieben(f.gross, Faltung::ascii), f.ascii) << f.gross;
        EXPECT_EQ(kleingeschrieben(f.gross, Faltung::windows1252), f.windows1252) << f.gross;
        EXPECT_EQ(kleingeschrieben(f.gross, Faltung::windows1252).size(), f.gross.size()) << f.gross;
    }
    EXPECT_EQ(kleinbuchstabe('Q'), 'q');
    EXPECT_EQ(kleinbuchstabe('\xC3'), '\xC3');
    EXPECT_TRUE(gleichohnefall("MÄRZ", "märz", Faltung::windows1252));
    EXPECT_FALSE(gleichohnefall("MÄRZ", "märz", Faltung::ascii));
    EXPECT_TRUE(gleichohnefall("MäRZ", "märz", Faltung::ascii));
    EXPECT_FALSE(gleichohnefall("abc", "ab", Faltung::ascii));
    // The same folding as on the stored bytes, letter for letter.
    std::string alle;
    for (int b = 0; b < 256; ++b)
        alle += static_cast<char>(b);
    std::string gefaltet1252;
    for (unsigned char b : alle) {
        const bool gross = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
        gefaltet1252 += static_cast<char>(gross ? b + 0x20 : b == 0x8A ? 0x9A : b == 0x8C ? 0x9C : b == 0x8E ? 0x9E : b == 0x9F ? 0xFF : b);
    }
    EXPECT_EQ(kleingeschrieben(cp1252zuutf8(alle), Faltung::windows1252), cp1252zuutf8(gefaltet1252));
}

TEST(Cp1252, SortiertWieDieGespeichertenBytes)
{
    // "€" is 0x80 in the file: after the letters a to z, before "ä" (0xE4).
    EXPECT_LT(sortierschluessel("Auto"), sortierschluessel("\xE2\x82\xACuro"));
    EXPECT_LT(sortierschluessel("\xE2\x82\xACuro"), sortierschluessel("\xC3\x84rger"));
    EXPECT_EQ(sortierschluessel("M\xC3\x84RZ"), sortierschluessel("m\xC3\xA4rz"));
    EXPECT_LT(sortierschluessel("Oma"), sortierschluessel("oma2"));
    // The key is the folded text's stored bytes, for every character Windows-1252 has.
    std::string alle;
    for (int b = 1; b < 256; ++b)
        alle += static_cast<char>(b);
    const std::string utf8 = cp1252zuutf8(alle);
    EXPECT_EQ(sortierschluessel(utf8), utf8zucp1252(kleingeschrieben(utf8, Faltung::windows1252)));
    EXPECT_EQ(sortierschluessel("a\xFF\xC4\x80"), "a??");
}

TEST(Cp1252, DarstellbarErsetztUndGezaehlt)
{
    struct Fall {
        std::string utf8;
        bool darstellbar;
        std::string ersetzt;
        size_t zeichen;
    };
    const Fall faelle[] = {
        {"", true, "", 0},
        {"Grüße €", true, "Grüße €", 7},
        {"a?b", true, "a?b", 3},
        {"Āb", false, "?b", 2},
        {"😀x", false, "?x", 2},
        {"\xc2\x80", false, "?", 1},  // U+0080: its byte stands for the euro sign
        {"a\xff", false, "a?", 2},   // a malformed byte counts as one
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(cp1252darstellbar(f.utf8), f.darstellbar) << f.utf8;
        EXPECT_EQ(cp1252ersetzt(f.utf8), f.ersetzt) << f.utf8;
        EXPECT_EQ(zeichenzahl(f.utf8), f.zeichen) << f.utf8;
    }
    EXPECT_EQ(zeichenanfang("Grüße", 3), "Grü");
    EXPECT_EQ(zeichenanfang("Grüße", 0), "");
    EXPECT_EQ(zeichenanfang("Grüße", 9), "Grüße");
    EXPECT_EQ(zeichenanfang("€€", 1), "€");
    EXPECT_EQ(dateinamentext("März.96"), "März.96");
    EXPECT_EQ(dateinamentext("M\xe4rz.96"), "März.96");
}

}  // namespace
