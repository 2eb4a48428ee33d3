// Times of day, whole numbers and amounts to and from text. Texts are byte strings of
// at most 255 bytes; times and numbers are ASCII.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr char zeittrenner = ':';

int32_t zeitzusekunden(uint8_t stunde, uint8_t minute, uint8_t sekunde);
bool zeitgueltig(int16_t stunde, int16_t minute, int16_t sekunde);
void sekundenzerlegen(int32_t sekunden, uint8_t& stunde, uint8_t& minute, uint8_t& sekunde);
void zeichenersetzen(std::string& text, char buchstabe, char zeichen);
void feldeinsetzen(std::string& text, char buchstabe, int16_t wert);
void feldlesen(const std::string& format, const std::string& text, char buchstabe, int16_t& wert,
               int16_t fehlerwert, int16_t vorgabe);
std::string sekundenzutext(const std::string& format, int32_t sekunden);
bool textzuzeit(const std::string& format, const std::string& text, int16_t& stunde,
                int16_t& minute, int16_t& sekunde);
int32_t textzusekunden(const std::string& format, const std::string& text);

std::string zahlzutext(int32_t wert);
// dezimalzeichen / tausenderzeichen: a character, or 0 for none.
std::string betragzutext(double wert, int breite, int stellen, char dezimalzeichen,
                         char tausenderzeichen);
int32_t textzuzahl(const std::string& text);
// The integer syntax of textzuzahl, telling a number from no number: leading blanks, a
// sign, decimal digits or '$' and hex digits, nothing after, 32 bits ($FFFFFFFF is -1).
bool ganzzahllesen(std::string_view text, int32_t& ergebnis);
double textzubetrag(const std::string& text);
std::string linksauffuellen(const std::string& text, uint8_t breite);
