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

namespace {

bool ziffern(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, at most four of them (the callers check).
int zahlvon(std::string_view t)
{
    int wert = 0;
    for (char c : t)
        wert = wert * 10 + (c - '0');
    return wert;
}

// The next run of non-blanks from pos on; pos ends after it.
std::string_view feld(std::string_view zeile, size_t& pos)
{
    while (pos < zeile.size() && zeile[pos] == ' ')
        ++pos;
    const size_t anfang = pos;
    while (pos < zeile.size() && zeile[pos] != ' ')
        ++pos;
    return zeile.substr(anfang, pos - anfang);
}

// "05.Mär.1996"; the month also as digits, as a hand-edited file may hold it.
bool datumlesen(std::string_view t, int16_t& tag, int16_t& monat, int16_t& jahr)
{
    const size_t p1 = t.find('.');
    const size_t p2 = p1 == std::string_view::npos ? p1 : t.find('.', p1 + 1);
    if (p2 == std::string_view::npos)
        return false;
    const std::string_view tt = t.substr(0, p1), mm = t.substr(p1 + 1, p2 - p1 - 1),
                           jj = t.substr(p2 + 1);
    if (!ziffern(tt) || tt.size() > 2 || !ziffern(jj) || jj.size() != 4)
        return false;
    // The short names once, not once per line.
    static const std::array<std::string, 13> kurz = [] {
        std::array<std::string, 13> n;
        for (int k = 1; k <= 12; ++k)
            n[static_cast<size_t>(k)] = kurzermonatsname(k);
        return n;
    }();
    int m = 0;
    if (ziffern(mm) && mm.size() <= 2) {
        m = zahlvon(mm);
    } else {
        for (int k = 1; k <= 12 && m == 0; ++k)
            if (gleichohnefall(mm, kurz[static_cast<size_t>(k)], Faltung::ascii))
                m = k;
    }
    const int d = zahlvon(tt), y = zahlvon(jj);
    if (m < 1 || m > 12 || !datumgueltig(static_cast<int16_t>(d), static_cast<int16_t>(m),
                                         static_cast<int16_t>(y)))
        return false;
    tag = static_cast<int16_t>(d);
    monat = static_cast<int16_t>(m);
    jahr = static_cast<int16_t>(y);
    return true;
}

// "hh:mm:ss" with one or two digits each, a time of day.
bool uhrzeitlesen(std::string_view t, int32_t& sekunden)
{
    auto ziffer = [](char c) { return c >= '0' && c <= '9'; };
    // The form the log writes, "hh:mm:ss", without the general walk.
    if (t.size() == 8 && t[2] == zeittrenner && t[5] == zeittrenner && ziffer(t[0]) &&
        ziffer(t[1]) && ziffer(t[3]) && ziffer(t[4]) && ziffer(t[6]) && ziffer(t[7])) {
        const int h = (t[0] - '0') * 10 + t[1] - '0', m = (t[3] - '0') * 10 + t[4] - '0',
                  s = (t[6] - '0') * 10 + t[7] - '0';
        if (h > 23 || m > 59 || s > 59)
            return false;
        sekunden = h * 3600 + m * 60 + s;
        return true;
    }
    int teile[3];
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        size_t ende = i < 2 ? t.find(zeittrenner, pos) : t.size();
        if (ende == std::string_view::npos)
            return false;
        std::string_view s = t.substr(pos, ende - pos);
        if (!ziffern(s) || s.size() > 2)
            return false;
        teile[i] = zahlvon(s);
        pos = ende + 1;
    }
    if (teile[0] > 23 || teile[1] > 59 || teile[2] > 59)
        return false;
    sekunden = teile[0] * 3600 + teile[1] * 60 + teile[2];
    return true;
}

// An amount with a point or a comma and an optional minus; nothing else.
bool betraglesen(std::string_view t, double& wert)
{
    // The common short form ("12.57", "0.46", "-1,5") exactly as a quotient of two
    // integers, which rounds once like the text itself; anything else the long way.
    if (!t.empty() && t.size() <= 15) {
        const bool minus = t[0] == '-';
        int64_t zahl = 0, teiler = 1;
        size_t stellen = 0, trenner = 0;
        bool gut = true;
        for (size_t k = minus ? 1 : 0; k < t.size() && gut; ++k) {
            const char c = t[k];
            if (c >= '0' && c <= '9') {
                zahl = zahl * 10 + (c - '0');
                teiler *= trenner ? 10 : 1;
                ++stellen;
            } else if ((c == '.' || c == ',') && trenner == 0) {
                ++trenner;
            } else {
                gut = false;
            }
        }
        if (!gut || stellen == 0)
            return false;
        wert = static_cast<double>(zahl) / static_cast<double>(teiler);
        if (minus)
            wert = -wert;
        return true;
    }
    std::string s(t);
    size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    size_t stellen = 0, trenner = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] >= '0' && s[k] <= '9') {
            ++stellen;
        } else if ((s[k] == '.' || s[k] == ',') && trenner == 0) {
            s[k] = '.';
            ++trenner;
        } else {
            return false;
        }
    }
    if (stellen == 0)
        return false;
    auto [ende, fehler] = std::from_chars(s.data(), s.data() + s.size(), wert);
    return fehler == std::errc() && ende == s.data() + s.size();
}

}  // namespace

Tagnummer anrufstarttag(const Tanruf& a)
{
    const Tagnummer ende = datumzutagnummer(a.tag, a.monat, a.jahr);
    return ende >= 0 && a.beginn > a.ende ? ende - 1 : ende;
}

bool istkopfzeile(std::string_view zeile)
{
    return zeile.substr(0, 11) == "Datum(Ende)";
}

bool anruflesen(std::string_view zeile, Tanruf& anruf)
{
    Tanruf a;
    size_t pos = 0;
    if (!datumlesen(feld(zeile, pos), a.tag, a.monat, a.jahr) ||
        !uhrzeitlesen(feld(zeile, pos), a.beginn) || !uhrzeitlesen(feld(zeile, pos), a.ende) ||
        !uhrzeitlesen(feld(zeile, pos), a.dauer))
        return false;
    const std::string_view kosten = feld(zeile, pos);
    if (kosten != "unb.") {
        if (!betraglesen(kosten, a.kosten))
            return false;
        a.kostenbekannt = true;
    }
    if (!betraglesen(feld(zeile, pos), a.gesamt))
        return false;
    std::string_view rest = zeile.substr(pos);
    // The mark stands three blanks after the total; an entry only two.
    size_t blanks = 0;
    while (blanks < rest.size() && rest[blanks] == ' ')
        ++blanks;
    if (blanks >= 3 && rest.substr(blanks, 5) == "MODEM" &&
        (rest.size() == blanks + 5 || rest[blanks + 5] == ' ')) {
        a.modem = true;
        rest.remove_prefix(blanks + 5);
    }
    const size_t links = rest.find_first_not_of(' ');
    if (links != std::string_view::npos) {
        rest.remove_prefix(links);
        rest.remove_suffix(rest.size() - 1 - rest.find_last_not_of(' '));
        a.eintrag = std::string(rest);
    }
    anruf = std::move(a);
    return true;
}

Tmonatsdaten monatsdatenlesen(std::string_view inhalt)
{
    Tmonatsdaten daten;
    zeilendurchlaufen(inhalt, [&](std::string_view zeile) {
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
        std::string name = utf8zucp1252(roh);
        if (cp1252zuutf8(name) != roh)
            name = roh;
        if (!monatsdateimonat(name, aktuellesjahr, m.monat, m.jahr))
            continue;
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
    std::sort(jahre.rbegin(), jahre.rend());
    return jahre;
}

Tmonatslesung monatsdateilesen(const std::filesystem::path& datei)
{
    Tmonatslesung l;
    // One byte past the limit tells a file that is too large from one that just fits.
    Tgelesen g = dateilesen(datei, monatsdateigrenze + 1);
    if (g.inhalt.size() > monatsdateigrenze) {
        l.zugross = true;
        return l;
    }
    if (!g.ergebnis)
        return l;
    l.inhalt = std::move(g.inhalt);
    l.gelesen = true;
    return l;
}
