// Any bytes as a WIN.INI: reading never fails, and writing one key keeps every other
// line of the file byte for byte and reads back as written; a profile loaded once,
// set in memory and stored gives the same bytes as the key written on its own.
//
// Input: byte 0 picks the key, byte 1 the section, byte 2 the length of the value
// (modulo 64), then the value, then the file.
#include "settings/profil.h"
#include "util/cp1252.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>
#include <vector>
#include "fuzzverzeichnis.h"

namespace fs = std::filesystem;

namespace {

fs::path verzeichnis;  // set once in LLVMFuzzerInitialize

struct Name {
    const char* text;
    bool schreibbar;  // false when nothing of the name is left to write
};

const Name schluessel[] = {
    {"Protokoll", true}, {"\xC3\x9C" "berwachung", true}, {"\xC3\xBC" "BERWACHUNG", true},
    {"letze Zeit", true}, {" Modem an ", true}, {"a=b", true}, {"[x]", true}, {";k", true},
    {"k\r\nl=1", true}, {"", false}, {" \t", false}, {"\r\n", false}, {"[;", false},
};
const char* const sektionen[] = {
    "Fenwo Kostometer", "FENWO KOSTOMETER", "windows", "", "s]\n[t", " a ", "\xC3\x84\xC3\x96\xC3\x9C",
};

void pruefen(bool bedingung, const char* was)
{
    if (!bedingung) {
        std::fprintf(stderr, "violated: %s\n", was);
        std::abort();
    }
}

std::string inhaltvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> zeilen(const std::string& inhalt)
{
    std::vector<std::string> z;
    std::size_t anfang = 0;
    while (anfang < inhalt.size()) {
        const std::size_t ende = inhalt.find('\n', anfang);
        const std::size_t bis = ende == std::string::npos ? inhalt.size() : ende + 1;
        z.emplace_back(inhalt, anfang, bis - anfang);
        anfang = bis;
    }
    return z;
}

// A kept line; the old last line may have got the line end it lacked.
bool behalten(const std::string& alt, const std::string& neu)
{
    return alt == neu || (alt.back() != '\n' && neu == alt + "\r\n");
}

// True when the old lines, all of them or all but one, appear in order among the new ones.
bool zeilenbehalten(const std::vector<std::string>& alt, const std::vector<std::string>& neu,
                    bool einesersetzt)
{
    const std::size_t m = alt.size();
    const std::size_t n = neu.size();
    // vorne[i]: new lines used to match alt[0..i) as early as possible (n + 1: impossible).
    std::vector<std::size_t> vorne(m + 1, n + 1);
    vorne[0] = 0;
    for (std::size_t i = 0, j = 0; i < m; ++i) {
        while (j < n && !behalten(alt[i], neu[j]))
            ++j;
        if (j == n)
            break;
        vorne[i + 1] = ++j;
    }
    if (!einesersetzt)
        return vorne[m] <= n;
    // hinten[i]: first new line of the latest match of alt[i..m) (-1: impossible).
    std::vector<long> hinten(m + 1, -1);
    hinten[m] = static_cast<long>(n);
    for (std::size_t i = m, j = n; i > 0; --i) {
        while (j > 0 && !behalten(alt[i - 1], neu[j - 1]))
            --j;
        if (j == 0)
            break;
        hinten[i - 1] = static_cast<long>(--j);
    }
    // Line i is the replaced one: one new line between the two matches takes its place.
    for (std::size_t i = 0; i < m; ++i)
        if (vorne[i] <= n && hinten[i + 1] >= 0 && static_cast<long>(vorne[i]) < hinten[i + 1])
            return true;
    return false;
}

// The texts are UTF-8 and the file Windows-1252: a character it lacks (or a malformed
// byte) reads back as '?'; a value read is cut to 255 characters.
std::string erwarteterwert(std::string_view wert)
{
    std::string s = cp1252ersetzt(wert);
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    const std::size_t anfang = s.find_first_not_of(" \t");
    if (anfang == std::string::npos)
        return "";
    s = s.substr(anfang, s.find_last_not_of(" \t") - anfang + 1);
    return std::string(zeichenanfang(s, 255));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    verzeichnis = fuzzverzeichnis("profil_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, std::size_t groesse)
{
    if (groesse < 3)
        return 0;
    const Name& k = schluessel[daten[0] % std::size(schluessel)];
    const std::string s = sektionen[daten[1] % std::size(sektionen)];
    const std::size_t wertlaenge = std::min<std::size_t>(daten[2] % 64, groesse - 3);
    const std::string wert(reinterpret_cast<const char*>(daten + 3), wertlaenge);
    const std::string alt(reinterpret_cast<const char*>(daten + 3 + wertlaenge),
                          groesse - 3 - wertlaenge);

    const fs::path datei = verzeichnis / "WIN.INI";
    {
        std::ofstream f(datei, std::ios::binary | std::ios::trunc);
        f << alt;
        pruefen(f.good(), "temp file can be written");
    }

    Tprofil profil(datei);
    const std::string vorher = profil.lesen(s, k.text, "a");
    // Two defaults tell a missing key from one whose value looks like a default.
    const bool vorhanden = vorher == profil.lesen(s, k.text, "b");
    pruefen(!vorhanden || zeichenzahl(vorher) <= 255, "values are cut to 255");
    pruefen(utf8gueltig(vorher), "values read are UTF-8");
    for (const Name& anderer : schluessel)
        pruefen(zeichenzahl(profil.lesen("Fenwo Kostometer", anderer.text, "")) <= 255, "values are cut to 255");
    profil.lesenzahl(s, k.text, 0);

    Tprofil geladen = Tprofil::laden(datei);
    pruefen(geladen.ladeergebnis().ok(), "a file that was just written loads");
    pruefen(geladen.lesen(s, k.text, "a") == vorher, "the loaded lines read as the file");

    const bool geschrieben = profil.schreiben(s, k.text, wert).ok();
    pruefen(geschrieben == k.schreibbar, "a write succeeds unless the key has no name");
    const std::string neu = inhaltvon(datei);
    if (!geschrieben) {
        pruefen(neu == alt, "a failed write leaves the file");
        return 0;
    }

    const std::vector<std::string> altzeilen = zeilen(alt);
    const std::vector<std::string> neuzeilen = zeilen(neu);
    if (vorhanden)
        pruefen(neuzeilen.size() == altzeilen.size(), "replacing a key adds no line");
    else
        pruefen(neuzeilen.size() > altzeilen.size() && neuzeilen.size() <= altzeilen.size() + 3,
                "a new key adds its line and at most a section header and a blank line");
    pruefen(zeilenbehalten(altzeilen, neuzeilen, vorhanden), "every other line is kept");
    const std::string nachher = profil.lesen(s, k.text, "a");
    pruefen(nachher == profil.lesen(s, k.text, "b") && nachher == erwarteterwert(wert),
            "the value reads back");

    pruefen(geladen.setzen(s, k.text, wert).ok(), "a key with a name is set");
    pruefen(geladen.lesen(s, k.text, "a") == nachher, "the set value reads back before the store");
    pruefen(geladen.speichern().ok(), "the loaded profile is stored");
    pruefen(inhaltvon(datei) == neu, "one store gives the bytes of the key written on its own");
    return 0;
}
