#include "calllog/protokoll.h"
#include "calllog/monatsdaten.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "util/cp1252.h"
#include "util/datei.h"
#include "util/kalender.h"
#include "util/zeittext.h"

const char* const protokollkopf = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt";

namespace {

// A new month file is the user's alone: it holds whom the user called.
constexpr mode_t neuemonatsdateirechte = 0600;

// Windows-1252, as the lines of the month files hold them.
constexpr std::array<const char*, 12> langenamen = {
    "Januar", "Februar", "M\xE4rz",    "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
constexpr std::array<const char*, 12> kurzenamen = {
    "Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

std::string zweistellig(int wert)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%02d", wert);
    return puffer;
}

std::string jahrzweistellig(int jahr)
{
    return zweistellig(((jahr % 100) + 100) % 100);
}

std::string uhrzeit(int stunde, int minute, int sekunde)
{
    return zweistellig(stunde) + zeittrenner + zweistellig(minute) + zeittrenner +
           zweistellig(sekunde);
}

// The duration as a time of day: whole days dropped, fractions of a second dropped.
// A stop before the start (clock set back) wraps round midnight like the time of day
// of the negative difference taken modulo one day.
std::string dauertext(double startzeit, const Tzeitpunkt& ende)
{
    double differenz = zeitpunktzutage(ende) - startzeit;
    int64_t hundertstel = 0;
    if (std::isfinite(differenz)) {
        // Both moments come from a clock of hundredths: rounding to them removes the
        // binary error of the day fractions before the seconds are cut.
        double h = std::fmod(std::round(differenz * static_cast<double>(hundertstelprotag)),
                             static_cast<double>(hundertstelprotag));
        hundertstel = static_cast<int64_t>(h);
        if (hundertstel < 0)
            hundertstel += hundertstelprotag;
    }
    int64_t sekunden = hundertstel / 100;
    return uhrzeit(static_cast<int>(sekunden / 3600), static_cast<int>(sekunden / 60 % 60),
                   static_cast<int>(sekunden % 60));
}

// An entry stays one line: control characters of the entry text become blanks.
std::string einzeilig(std::string text)
{
    for (char& c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127)
            c = ' ';
    }
    return text;
}

// The total as the log writes it: an optional minus, digits, a point, two digits.
bool siehtwiesummeaus(std::string_view feld)
{
    size_t i = 0;
    if (i < feld.size() && feld[i] == '-')
        ++i;
    size_t ziffernanfang = i;
    while (i < feld.size() && feld[i] >= '0' && feld[i] <= '9')
        ++i;
    if (i == ziffernanfang || feld.size() != i + 3 || feld[i] != '.')
        return false;
    return feld[i + 1] >= '0' && feld[i + 1] <= '9' && feld[i + 2] >= '0' && feld[i + 2] <= '9';
}

// A line holds a total when its sixth field, counted between runs of blanks, has the
// form of a written total. The remark and the number stand in the eighth field or
// later, so a "Preis 1.50" or "Nr.12" there can no longer take the total's place.
bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

// "hh:mm:ss" at a column of the line.
bool uhrzeitbei(std::string_view zeile, size_t spalte)
{
    if (zeile.size() < spalte + 8)
        return false;
    const std::string_view u = zeile.substr(spalte, 8);
    return ziffer(u[0]) && ziffer(u[1]) && u[2] == ':' && ziffer(u[3]) && ziffer(u[4]) && u[5] == ':' &&
           ziffer(u[6]) && ziffer(u[7]);
}

// An entry line as the log writes it: "dd.Mon.yyyy" and the begin and end times at
// their columns. Junk, a half line or a line glued onto one is none.
bool eintragsform(std::string_view zeile)
{
    return zeile.size() >= 44 && ziffer(zeile[0]) && ziffer(zeile[1]) && zeile[2] == '.' &&
           zeile[6] == '.' && ziffer(zeile[7]) && ziffer(zeile[8]) && ziffer(zeile[9]) && ziffer(zeile[10]) &&
           uhrzeitbei(zeile, 13) && uhrzeitbei(zeile, 23);
}

bool summeinzeile(std::string_view zeile, double& summe)
{
    if (!zeile.empty() && zeile.back() == '\r')
        zeile.remove_suffix(1);
    if (!eintragsform(zeile))
        return false;
    size_t pos = 0;
    for (int feldnummer = 1; feldnummer <= 6; ++feldnummer) {
        while (pos < zeile.size() && zeile[pos] == ' ')
            ++pos;
        if (pos == zeile.size())
            return false;
        size_t ende = zeile.find(' ', pos);
        if (ende == std::string_view::npos)
            ende = zeile.size();
        if (feldnummer == 6) {
            std::string_view feld = zeile.substr(pos, ende - pos);
            if (!siehtwiesummeaus(feld))
                return false;
            double wert = textzubetrag(std::string(feld));
            if (!std::isfinite(wert))
                return false;
            summe = wert;
            return true;
        }
        pos = ende;
    }
    return false;
}

}  // namespace

std::string langermonatsname(int monat)
{
    return monat >= 1 && monat <= 12 ? langenamen[monat - 1] : "";
}

std::string kurzermonatsname(int monat)
{
    return monat >= 1 && monat <= 12 ? kurzenamen[monat - 1] : "";
}

std::string monatsdatei(const Tzeitpunkt& z)
{
    return cp1252zuutf8(langermonatsname(z.monat)) + "." + jahrzweistellig(z.jahr);
}

double vorsummelesen(const std::string& letztezeile)
{
    double summe = 0;
    return summeinzeile(letztezeile, summe) ? summe : 0;
}

// The total to build on is that of the last line holding one; lines without one
// (empty lines, the heading, a line cut short) are passed over on the way up.
double vorsummeausinhalt(std::string_view inhalt)
{
    size_t ende = inhalt.size();
    while (ende > 0) {
        size_t anfang = inhalt.rfind('\n', ende - 1);
        anfang = anfang == std::string_view::npos ? 0 : anfang + 1;
        double summe = 0;
        if (summeinzeile(inhalt.substr(anfang, ende - anfang), summe))
            return summe;
        ende = anfang == 0 ? 0 : anfang - 1;
    }
    return 0;
}

std::string eintragszeile(const Tprotokolleintrag& e, double vorsumme)
{
    const Tzeitpunkt& z = e.ende;
    Tzeitpunkt start = tagezuzeitpunkt(e.startzeit);
    char jahr[16];
    std::snprintf(jahr, sizeof jahr, "%04d", z.jahr);

    std::string zeile = zweistellig(z.tag) + "." + kurzermonatsname(z.monat) + "." + jahr;
    zeile += "  " + uhrzeit(start.stunde, start.minute, start.sekunde);
    zeile += "  " + uhrzeit(z.stunde, z.minute, z.sekunde);
    zeile += "  " + dauertext(e.startzeit, z);
    zeile += "  " + (e.kostentext.empty() ? std::string("unb.") : linksauffuellen(e.kostentext, 4));
    zeile += "  " + betragzutext(vorsumme + textzubetrag(e.kostentext), 3, 2, 0, 0);
    if (e.modem)
        zeile += "   MODEM";
    if (!e.eintrag.empty())
        zeile += "  " + einzeilig(e.eintrag);
    return zeile;
}

Tprotokollergebnis protokollschreiben(const std::filesystem::path& verzeichnis,
                                     const Tprotokolleintrag& e)
{
    Tprotokollergebnis ergebnis;
    ergebnis.datei = verzeichnis / std::filesystem::path(monatsdatei(e.ende));
    const char* pfad = ergebnis.datei.c_str();
    // The line goes into the result also when it cannot be written, so it is not lost.
    ergebnis.zeile = eintragszeile(e, 0);
    auto abgelehnt = [&ergebnis](std::string grund) {
        ergebnis.grund = std::move(grund);
        return ergebnis;
    };

    // Only ever appended to: an existing file is never truncated or replaced. A link in
    // the month file's place is refused, and so is a FIFO or a device, without waiting.
    constexpr int art = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool neu = false;
    int fd = ::open(pfad, art);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(pfad, art | O_CREAT | O_EXCL, neuemonatsdateirechte);
        neu = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(pfad, art);
    }
    if (fd < 0)
        return abgelehnt(errno == ELOOP ? "Die Monatsdatei ist eine symbolische Verkn\u00fcpfung"
                                        : systemgrund(errno));
    // Two instances read the total and append under one lock, so their totals follow on.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > monatsdateigrenze) {
        ::close(fd);
        return abgelehnt(systemgrund(EFBIG));
    }
    Tgelesen alt = deskriptorlesen(fd, monatsdateigrenze + 1);
    if (!alt.ergebnis) {
        ::close(fd);
        return abgelehnt(alt.ergebnis.grund());
    }
    if (alt.inhalt.size() > monatsdateigrenze) {
        ::close(fd);
        return abgelehnt(systemgrund(EFBIG));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::string text;
    if (neu || alt.inhalt.empty())
        text = std::string(protokollkopf) + "\r\n";
    else if (alt.inhalt.back() != '\n')
        text = "\r\n";  // a file not ending in a line end: the entry starts a line of its own
    ergebnis.vorher = vorsummeausinhalt(alt.inhalt);
    const std::string zeile = eintragszeile(e, ergebnis.vorher);
    ergebnis.zeile = zeile;
    ergebnis.nachher = vorsummelesen(zeile);
    text += zeile + "\r\n";

    // All or nothing: a short write is cut back to the old length.
    Tergebnis geschrieben = allesschreiben(fd, text);
    if (geschrieben && ::fsync(fd) != 0 && errno != EINVAL)
        geschrieben = Tergebnis::systemfehler(errno);
    if (!geschrieben) {
        while (::ftruncate(fd, static_cast<off_t>(alt.inhalt.size())) != 0 && errno == EINTR) {
        }
    }
    if (::close(fd) != 0 && geschrieben)
        geschrieben = Tergebnis::systemfehler(errno);
    ergebnis.geschrieben = geschrieben.ok();
    ergebnis.grund = geschrieben.grund();
    return ergebnis;
}
