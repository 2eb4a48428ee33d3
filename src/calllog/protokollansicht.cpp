#include "calllog/protokollansicht.h"

#include <algorithm>
#include <system_error>

#include "calllog/protokoll.h"
#include "util/cp1252.h"
#include "util/zeittext.h"

namespace {

char kleinbuchstabe(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case is folded for a to z only; "M\xE4rz" and "M\xC4RZ" stay different.
bool beginntmit(const std::string& text, const std::string& anfang)
{
    if (text.size() < anfang.size())
        return false;
    for (size_t i = 0; i < anfang.size(); ++i)
        if (kleinbuchstabe(text[i]) != kleinbuchstabe(anfang[i]))
            return false;
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool gueltigesutf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        size_t folge;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            folge = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            folge = 2;
            if (b == 0xE0)
                min2 = 0xA0;
            if (b == 0xED)
                max2 = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            folge = 3;
            if (b == 0xF0)
                min2 = 0x90;
            if (b == 0xF4)
                max2 = 0x8F;
        } else {
            return false;
        }
        if (s.size() - i <= folge)
            return false;
        for (size_t k = 1; k <= folge; ++k) {
            unsigned char f = static_cast<unsigned char>(s[i + k]);
            unsigned char lo = k == 1 ? min2 : 0x80, hi = k == 1 ? max2 : 0xBF;
            if (f < lo || f > hi)
                return false;
        }
        i += folge + 1;
    }
    return true;
}

}  // namespace

bool istmonatsdatei(const std::string& name)
{
    size_t punkt = name.rfind('.');
    if (punkt == std::string::npos)
        return false;
    if (textzuzahl(name.substr(punkt + 1, 3)) <= 0)
        return false;
    for (int monat = 1; monat <= 12; ++monat)
        if (beginntmit(name, langermonatsname(monat).substr(0, 12)))
            return true;
    return false;
}

// Sorted by the names' bytes, so that the list does not depend on the file system.
std::vector<Tmonatsdatei> monatsdateienlisten(const std::filesystem::path& verzeichnis)
{
    std::vector<Tmonatsdatei> liste;
    std::error_code fehler;
    std::filesystem::directory_iterator it(verzeichnis, fehler);
    if (fehler)
        return liste;
    for (; it != std::filesystem::directory_iterator(); it.increment(fehler)) {
        if (fehler)
            break;
        std::string roh = it->path().filename().native();
        std::string name = gueltigesutf8(roh) ? utf8zucp1252(roh) : roh;
        if (!istmonatsdatei(name))
            continue;
        name[name.find('.')] = ' ';
        liste.push_back({name, it->path()});
    }
    std::sort(liste.begin(), liste.end(), [](const Tmonatsdatei& a, const Tmonatsdatei& b) {
        return a.datei.filename().native() < b.datei.filename().native();
    });
    return liste;
}

std::string zeileumformen(std::string zeile)
{
    // In place: the result is never longer than the line.
    char* ziel = zeile.data();
    zeileumformenin(zeile, [&ziel](char c) { *ziel++ = c; });
    zeile.resize(static_cast<size_t>(ziel - zeile.data()));
    return zeile;
}

std::string monatstext(int monat, int jahr)
{
    int zweistellig = ((jahr % 100) + 100) % 100;
    std::string jahrtext = std::to_string(zweistellig);
    if (jahrtext.size() < 2)
        jahrtext = "0" + jahrtext;
    return langermonatsname(monat) + " " + jahrtext;
}
