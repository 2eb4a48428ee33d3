#include "calllog/protokoll.h"
#include "calllog/monatsdaten.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "util/cp1252.h"
#include "util/datei.h"
#include "util/kalender.h"

namespace {

// A new month file is the user's alone: it holds whom the user called.
constexpr mode_t neuemonatsdateirechte = 0600;

// The whole seconds of a call: its length rounded, never below 0.
int64_t ganzesekunden(const Tprotokolleintrag& e)
{
    return std::max<int64_t>(0, e.laenge.ganzesekunden());
}

int32_t startsekunde(const Tprotokolleintrag& e)
{
    return e.start.stunde * 3600 + e.start.minute * 60 + e.start.sekunde;
}

}  // namespace

std::string monatsdatei(const Tzeitpunkt& z)
{
    const int jahr = ((z.jahr % 100) + 100) % 100;
    return langermonatsname(z.monat) + "." + static_cast<char>('0' + jahr / 10) +
           static_cast<char>('0' + jahr % 10);
}

Tbetrag vorsummelesen(std::string_view letztezeile)
{
    if (!letztezeile.empty() && letztezeile.back() == '\r')
        letztezeile.remove_suffix(1);
    Tanruf a;
    return anruflesen(letztezeile, a) ? a.gesamt : Tbetrag{};
}

// The total to build on is that of the last line holding one; lines without one
// (empty lines, the heading, a line cut short) are passed over on the way up.
Tbetrag vorsummeausinhalt(std::string_view inhalt)
{
    size_t ende = inhalt.size();
    while (ende > 0) {
        size_t anfang = inhalt.rfind('\n', ende - 1);
        anfang = anfang == std::string_view::npos ? 0 : anfang + 1;
        std::string_view zeile = inhalt.substr(anfang, ende - anfang);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        Tanruf a;
        if (anruflesen(zeile, a))
            return a.gesamt;
        ende = anfang == 0 ? 0 : anfang - 1;
    }
    return {};
}

Tzeitpunkt protokollende(const Tprotokolleintrag& e)
{
    const int64_t bis = startsekunde(e) + ganzesekunden(e);
    const Tagnummer starttag = datumzutagnummer(static_cast<int16_t>(e.start.tag), static_cast<int16_t>(e.start.monat),
                                                static_cast<int16_t>(e.start.jahr));
    Tzeitpunkt z;
    int16_t tag = 1, monat = 1, jahr = 1996;
    tagnummerzudatum(static_cast<Tagnummer>(starttag + bis / sekundenprotag), tag, monat, jahr);
    z.jahr = jahr;
    z.monat = monat;
    z.tag = tag;
    const auto sekunde = static_cast<int>(bis % sekundenprotag);
    z.stunde = sekunde / 3600;
    z.minute = sekunde / 60 % 60;
    z.sekunde = sekunde % 60;
    z.hundertstel = 0;
    return z;
}

Tanruf protokollsatz(const Tprotokolleintrag& e, Tbetrag vorsumme)
{
    const Tzeitpunkt ende = protokollende(e);
    const int64_t dauer = ganzesekunden(e);
    Tanruf a;
    a.tag = static_cast<int16_t>(ende.tag);
    a.monat = static_cast<int16_t>(ende.monat);
    a.jahr = static_cast<int16_t>(ende.jahr);
    a.beginn = startsekunde(e);
    a.ende = static_cast<int32_t>((a.beginn + dauer) % sekundenprotag);
    // Whole days are dropped, as on a clock.
    a.dauer = static_cast<int32_t>(dauer % sekundenprotag);
    a.kostenbekannt = e.kosten.has_value();
    // The cost as the line shows it, to the Pfennig, so the total adds what is written.
    a.kosten = e.kosten ? Tbetrag::pfennig(e.kosten->ganzepfennig()) : Tbetrag{};
    a.gesamt = vorsumme + a.kosten;
    a.modem = e.modem;
    a.eintrag = e.eintrag;
    return a;
}

Tprotokollergebnis protokollschreiben(const std::filesystem::path& verzeichnis,
                                     const Tprotokolleintrag& e)
{
    Tprotokollergebnis ergebnis;
    ergebnis.datei = verzeichnis / std::filesystem::path(monatsdatei(protokollende(e)));
    const char* pfad = ergebnis.datei.c_str();
    // The line goes into the result also when it cannot be written, so it is not lost.
    ergebnis.zeile = cp1252zuutf8(anrufzeile(protokollsatz(e, {})));
    auto abgelehnt = [&ergebnis](Tergebnis grund) {
        ergebnis.ergebnis = std::move(grund);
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
        return abgelehnt(errno == ELOOP ? Tergebnis::fehler("Die Monatsdatei ist eine symbolische Verkn\u00fcpfung")
                                        : Tergebnis::systemfehler(errno));
    // Two instances read the total and append under one lock, so their totals follow on.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > monatsdateigrenze) {
        ::close(fd);
        return abgelehnt(Tergebnis::systemfehler(EFBIG));
    }
    const Twert<std::string> gelesen = deskriptorlesen(fd, monatsdateigrenze + 1);
    if (!gelesen) {
        ::close(fd);
        return abgelehnt(gelesen.ergebnis());
    }
    const std::string& alt = *gelesen;
    if (alt.size() > monatsdateigrenze) {
        ::close(fd);
        return abgelehnt(Tergebnis::systemfehler(EFBIG));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::string text;
    if (neu || alt.empty())
        text = std::string(protokollkopf) + "\r\n";
    else if (alt.back() != '\n')
        text = "\r\n";  // a file not ending in a line end: the entry starts a line of its own
    ergebnis.vorher = vorsummeausinhalt(alt);
    const Tanruf satz = protokollsatz(e, ergebnis.vorher);
    const std::string zeile = anrufzeile(satz);
    ergebnis.zeile = cp1252zuutf8(zeile);
    ergebnis.nachher = satz.gesamt;
    text += zeile + "\r\n";

    // All or nothing: a short write is cut back to the old length.
    Tergebnis geschrieben = allesschreiben(fd, text);
    if (geschrieben && ::fsync(fd) != 0 && errno != EINVAL)
        geschrieben = Tergebnis::systemfehler(errno);
    if (!geschrieben) {
        while (::ftruncate(fd, static_cast<off_t>(alt.size())) != 0 && errno == EINTR) {
        }
    }
    if (::close(fd) != 0 && geschrieben)
        geschrieben = Tergebnis::systemfehler(errno);
    ergebnis.ergebnis = geschrieben;
    return ergebnis;
}
