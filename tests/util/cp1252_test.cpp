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
    const std::pair<std::string, std::string> faelle[] = {
        {"→", "?"},              // not in Windows-1252
        {"a中b", "a?b"},
        {"😀", "?"},
        {"\xc2\x80", "?"},       // U+0080: its byte stands for the euro sign
        {"\xff", "?"},
        {"\x80x", "?x"},         // a continuation byte alone
        {"\xc0\xaf", "??"},      // overlong form
        {"\xe2\x82" "a", "?a"},  // cut short: one mark, the next character survives
        {"a\xc3", "a?"},
        {"\xed\xa0\x80", "???"}, // surrogate
        {"\xf4\x90\x80\x80", "????"},  // above U+10FFFF
        {"\xf0\x9f\x98", "?"},
    };
    for (const auto& [utf8, cp] : faelle)
        EXPECT_EQ(utf8zucp1252(utf8), cp) << utf8;
}

}  // namespace
