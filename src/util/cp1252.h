// Windows-1252, the character set of every stored text, to and from UTF-8.
#pragma once
#include <string>
#include <string_view>

std::string cp1252zuutf8(std::string_view cp1252);
// A character that Windows-1252 lacks becomes '?'; malformed UTF-8 bytes too.
std::string utf8zucp1252(std::string_view utf8);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8gueltig(std::string_view text);

// Which letters have a small form, whatever the locale says.
enum class Faltung {
    ascii,        // A to Z only: the names of the month files and the time formats
    windows1252,  // also À to Þ (but ×), Š, Œ, Ž and Ÿ: the names in WIN.INI
};
char kleinbuchstabe(char c, Faltung faltung);
bool gleichohnefall(std::string_view a, std::string_view b, Faltung faltung);
