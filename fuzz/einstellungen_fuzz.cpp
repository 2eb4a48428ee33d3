// Any bytes as a WIN.INI: the settings read from it, written back and read again are
// the same record, but for the dialing prefix cut to 20 on writing and a lone CR in a
// value, which the profile turns into a blank so that the value keeps its line.
#include "settings/einstellungen.h"
#include "util/cp1252.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include "fuzzverzeichnis.h"

namespace fs = std::filesystem;

namespace {

fs::path verzeichnis;  // set once in LLVMFuzzerInitialize

void pruefen(bool bedingung, const char* was)
{
    if (!bedingung) {
        std::fprintf(stderr, "violated: %s\n", was);
        std::abort();
    }
}

// A text as it reads back: line breaks as blanks, blanks and tabs trimmed.
std::string wiegespeichert(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    const std::size_t anfang = s.find_first_not_of(" \t");
    if (anfang == std::string::npos)
        return "";
    return s.substr(anfang, s.find_last_not_of(" \t") - anfang + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    verzeichnis = fuzzverzeichnis("einstellungen_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, std::size_t groesse)
{
    const std::string alt(reinterpret_cast<const char*>(daten), groesse);
    const fs::path datei = verzeichnis / "WIN.INI";
    {
        std::ofstream f(datei, std::ios::binary | std::ios::trunc);
        f << alt;
        pruefen(f.good(), "temp file can be written");
    }

    const Teinstellungen gelesen = einstellungenlesen(datei);
    pruefen(gelesen.modem.modeman >= 0 && gelesen.modem.modeman <= 4, "Modem an is a port or none");
    pruefen(zeichenzahl(gelesen.modem.wahlverfahren) <= 40, "Wahlverfahren is cut to 40 characters");
    pruefen(utf8gueltig(gelesen.letztenummer) && utf8gueltig(gelesen.modem.modeminit), "texts read are UTF-8");
    pruefen(einstellungenschreiben(datei, gelesen).ok(), "a readable profile is written");

    Teinstellungen erwartet = gelesen;
    for (std::string* text : {&erwartet.letztezeit, &erwartet.letztenummer, &erwartet.modem.vordernummer,
                              &erwartet.modem.nachdernummer, &erwartet.modem.modeminit,
                              &erwartet.modem.modemhangup})
        *text = wiegespeichert(*text);
    erwartet.modem.wahlverfahren = wiegespeichert(std::string(zeichenanfang(erwartet.modem.wahlverfahren, 20)));
    pruefen(einstellungenlesen(datei) == erwartet, "the record reads back as written");
    return 0;
}
