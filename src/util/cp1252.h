// Windows-1252, the character set of every stored text, to and from UTF-8, the text of
// the program. Only the readers and writers of the stored files convert; every other
// text is UTF-8.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

std::string cp1252zuutf8(std::string_view cp1252);
// A character that Windows-1252 lacks becomes '?'; malformed UTF-8 bytes too.
std::string utf8zucp1252(std::string_view utf8);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8gueltig(std::string_view text);

// A file's name (or a message that holds one) as text: its bytes when they are UTF-8, as
// names on disk are, else read as Windows-1252, as an old month file's name may be.
std::string dateinamentext(std::string_view bytes);

// Whether a stored file keeps the text as it is: valid UTF-8 of characters that
// Windows-1252 has.
bool cp1252darstellbar(std::string_view utf8);
// The text as a stored file keeps it: each character Windows-1252 lacks (and each
// malformed byte) a '?'.
std::string cp1252ersetzt(std::string_view utf8);
// The characters of a text (a malformed byte counts as one), and its first n of them.
std::size_t zeichenzahl(std::string_view utf8);
std::string_view zeichenanfang(std::string_view utf8, std::size_t n);

// Which letters have a small form, whatever the locale says. Texts are UTF-8; a folded
// text has as many bytes as the text.
enum class Faltung {
    ascii,        // A to Z only: the names of the month files and the time formats
    windows1252,  // also À to Þ (but ×), Š, Œ, Ž and Ÿ: the names in WIN.INI
};
char kleinbuchstabe(char c);  // A to Z only
std::string kleingeschrieben(std::string_view utf8, Faltung faltung);
void kleinschreiben(std::string& utf8, Faltung faltung);  // in place
bool gleichohnefall(std::string_view a, std::string_view b, Faltung faltung);
// The key a list sorts a text by without case: its letters folded as Windows-1252 folds
// them, in the order of their stored bytes, as the lists always sorted ("€" before "A").
std::string sortierschluessel(std::string_view utf8);
