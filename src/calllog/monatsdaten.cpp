/*
 * Turns the bytes of a month file into call records, and the names in a folder into a list of
 * months, newest first. For the list, monatsdateienlisten picks the files, monatsdateimonat takes
 * month and year from each name, and monatsdateijahr widens a two-digit year against the current
 * one. Nothing is kept between calls.
 */
#include "calllog/monatsdaten.h"
#include "util/datei.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "calllog/protokoll.h"
#include "calllog/protokollansicht.h"
#include "util/cp1252.h"
#include "util/zeittext.h"

Tmonatsdaten monatsdatenlesen(std::string_view inhalt)
{
    Tmonatsdaten daten;
    zeilendurchlaufen(inhalt, [&](std::string_view zeile) {
        // A heading is passed over wherever it stands, not just at the top, so neither it nor a
        // line of blanks raises nichtlesbar.
        if (zeile.find_first_not_of(' ') == std::string_view::npos || istkopfzeile(zeile))
            return;
        Tanruf a;
        if (anruflesen(zeile, a))
            daten.anrufe.push_back(std::move(a));
        else
            ++daten.nichtlesbar;
    });
    return daten;
}

std::string nichtlesbartext(int anzahl)
{
    if (anzahl <= 0)
        return {};
    return std::to_string(anzahl) + (anzahl == 1 ? " Zeile" : " Zeilen") + " nicht lesbar";
}

int monatsdateijahr(int zweistellig, int aktuellesjahr)
{
    if (zweistellig < 0 || zweistellig >= 100)
        return zweistellig;
    // The current century plus the two digits: in 2026, 26 gives 2026, while 96 gives 2096, which
    // lies ahead and falls back to 1996. The double remainder keeps the digits within 0 to 99 for
    // a negative year too.
    int jahr = aktuellesjahr - ((aktuellesjahr % 100) + 100) % 100 + zweistellig;
    if (jahr > aktuellesjahr)
        jahr -= 100;
    return jahr;
}

bool monatsdateimonat(const std::string& name, int aktuellesjahr, int& monat, int& jahr)
{
    if (!istmonatsdatei(name))
        return false;
    // The longest month name that begins the name: "Mailbox" is Mai, "Juni" not "Juli".
    monat = 0;
    size_t laenge = 0;
    for (int k = 1; k <= 12; ++k) {
        const std::string n = langermonatsname(k);
        if (n.size() > laenge && name.size() >= n.size() &&
            gleichohnefall(std::string_view(name).substr(0, n.size()), n, Faltung::ascii)) {
            monat = k;
            laenge = n.size();
        }
    }
    // istmonatsdatei has made sure that there is a point; at most three characters after the last
    // one count.
    const std::string endung = name.substr(name.rfind('.') + 1, 3);
    jahr = monatsdateijahr(textzuzahl(endung), aktuellesjahr);
    return monat > 0;
}

std::vector<Tmonat> monatelisten(const std::filesystem::path& verzeichnis, int aktuellesjahr)
{
    std::vector<Tmonat> liste;
    for (const Tmonatsdatei& d : monatsdateienlisten(verzeichnis)) {
        Tmonat m;
        m.datei = d.datei;
        // The name as the listing read it: UTF-8 on disk, else its bytes as Windows-1252.
        const std::string roh = d.datei.filename().native();
        const std::string name = dateinamentext(roh);
        if (!monatsdateimonat(name, aktuellesjahr, m.monat, m.jahr))
            continue;
        // For "Mai.alt.96" the part before the last point is "Mai.alt", shown as "Mai alt 1996".
        std::string vorne = name.substr(0, name.rfind('.'));
        const size_t punkt = vorne.find('.');
        if (punkt != std::string::npos)
            vorne[punkt] = ' ';
        m.anzeige = vorne + " " + std::to_string(m.jahr);
        liste.push_back(std::move(m));
    }
    // monatsdateienlisten gives them by name; the stable sort keeps that within a month.
    std::stable_sort(liste.begin(), liste.end(), [](const Tmonat& a, const Tmonat& b) {
        return a.jahr != b.jahr ? a.jahr > b.jahr : a.monat > b.monat;
    });
    return liste;
}

std::vector<int> jahremitmonaten(const std::vector<Tmonat>& monate)
{
    std::vector<int> jahre;
    for (const Tmonat& m : monate)
        if (std::find(jahre.begin(), jahre.end(), m.jahr) == jahre.end())
            jahre.push_back(m.jahr);
    // Reverse iterators sort downwards; monate itself may come in any order.
    std::sort(jahre.rbegin(), jahre.rend());
    return jahre;
}

Twert<std::string> monatsdateilesen(const std::filesystem::path& datei)
{
    // One byte past the limit tells a file that is too large from one that just fits.
    Twert<std::string> g = dateilesen(datei, monatsdateigrenze + 1);
    // A failed read is passed on with its own error; EFBIG is what zugross looks for.
    if (g && g->size() > monatsdateigrenze)
        return Tergebnis::systemfehler(EFBIG);
    return g;
}
