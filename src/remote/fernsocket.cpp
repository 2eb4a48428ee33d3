/*
 * Finds the place of a Unix domain socket and serves both its ends: one function makes the
 * listening descriptor, another sends a line and waits for the answer. Both put their path through
 * adressesetzen before any socket is made. eigenerpeer asks the kernel whose process is at the
 * other end, and fernanfragen does so before it sends a byte. Other failures come back as a
 * Tergebnis or Twert with a reason, so errno has to be read before another call can overwrite it.
 */
#include "remote/fernsocket.h"
#include "util/datei.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "remote/fernbefehl.h"
#include "util/ergebnis.h"

namespace fs = std::filesystem;

namespace {


Tergebnis adressesetzen(const fs::path& pfad, sockaddr_un& adresse)
{
    std::memset(&adresse, 0, sizeof adresse);
    adresse.sun_family = AF_UNIX;
    const std::string text = pfad.string();
    // The closing null byte must fit as well: with the 108 bytes Linux gives sun_path, 107
    // characters pass and 108 do not. An empty path is refused too, since Linux reads a leading
    // null byte as an abstract name, not as a file.
    if (text.empty() || text.size() >= sizeof adresse.sun_path)
        return Tergebnis::fehler("Der Pfad des Sockets ist zu lang: " + text);
    std::memcpy(adresse.sun_path, text.c_str(), text.size() + 1);
    return {};
}

}  // namespace

Tergebnis eigenesverzeichnis(const fs::path& verzeichnis)
{
    struct stat st {};
    if (::lstat(verzeichnis.c_str(), &st) != 0)
        return Tergebnis::fehler(verzeichnis.string() + ": " + systemgrund(errno));
    if (!S_ISDIR(st.st_mode))
        return Tergebnis::fehler(verzeichnis.string() + " ist kein Verzeichnis");
    if (st.st_uid != ::getuid())
        return Tergebnis::fehler(verzeichnis.string() + " geh\xC3\xB6rt einem anderen Benutzer");
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Tergebnis::fehler(verzeichnis.string() + " ist auch f\xC3\xBCr andere Benutzer zug\xC3\xA4nglich");
    return {};
}

Twert<fs::path> fernsocketort()
{
    const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
    if (laufzeit && *laufzeit && fs::path(laufzeit).is_absolute()) {
        // An absolute XDG_RUNTIME_DIR that fails the checks ends the search with the error; only
        // an unset, empty or relative one leads on to the temporary directory.
        if (Tergebnis e = eigenesverzeichnis(laufzeit); !e)
            return e;
        return fs::path(laufzeit) / fernsocketname;
    }
    std::error_code fehler;
    fs::path tmp = fs::temp_directory_path(fehler);
    if (fehler)
        tmp = "/tmp";
    const fs::path verzeichnis = tmp / ("kostometer-" + std::to_string(::getuid()));
    // Made with its final rights at once; one that exists already must pass the checks.
    if (::mkdir(verzeichnis.c_str(), 0700) != 0 && errno != EEXIST) {
        const int fehler = errno;
        return Tergebnis::systemfehler(fehler, verzeichnis.string() + ": ");
    }
    if (Tergebnis e = eigenesverzeichnis(verzeichnis); !e)
        return e;
    return verzeichnis / fernsocketname;
}

Twert<int> fernlauschen(const fs::path& pfad)
{
    sockaddr_un adresse;
    if (Tergebnis e = adressesetzen(pfad, adresse); !e)
        return e;
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) == 0) {
        // The instance lock says no other meter serves: a socket there is a dead run's.
        if (!S_ISSOCK(st.st_mode))
            return Twert<int>::fehler(pfad.string() + " ist kein Socket");
        if (::unlink(pfad.c_str()) != 0)
            return Twert<int>::fehler(pfad.string() + ": " + systemgrund(errno));
    }
    Tdeskriptor sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (sock.fd() < 0)
        return Twert<int>::fehler(systemgrund(errno));
    // The socket file is born with the owner's rights only.
    const mode_t alt = ::umask(0177);
    // The umask 0177 leaves 0600 of 0777. It holds for the whole process, so it is put back before
    // the result is looked at, on success and failure alike.
    const int gebunden = ::bind(sock.fd(), reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse);
    const int bindfehler = errno;
    ::umask(alt);
    if (gebunden != 0)
        return Twert<int>::fehler(pfad.string() + ": " + systemgrund(bindfehler));
    if (::chmod(pfad.c_str(), 0600) != 0 || ::listen(sock.fd(), 16) != 0) {
        // Read before unlink, which could replace the reason. The file is removed because bind has
        // already made it.
        const int fehler = errno;
        ::unlink(pfad.c_str());
        return Twert<int>::fehler(pfad.string() + ": " + systemgrund(fehler));
    }
    // From here the caller owns the descriptor and must close it, as Tfernserver does in its
    // destructor.
    return sock.loslassen();
}

bool eigenerpeer(int fd)
{
    ucred wer {};
    socklen_t laenge = sizeof wer;
    // A failed or short answer counts as a stranger, so callers need only the one test.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &wer, &laenge) != 0 || laenge != sizeof wer)
        return false;
    return wer.uid == ::getuid();
}

Twert<std::string> fernanfragen(const fs::path& pfad, const std::string& zeile, int zeitgrenze)
{
    using Uhr = std::chrono::steady_clock;
    // One deadline for the whole reply: each pass of the loop below waits only for what is left of
    // it, so a peer that sends byte by byte cannot stretch the wait.
    const auto frist = Uhr::now() + std::chrono::milliseconds(zeitgrenze);
    sockaddr_un adresse;
    if (const Tergebnis e = adressesetzen(pfad, adresse); !e)
        return Tergebnis::fehler(Tfernfehlerart::fehler, e.grund());
    Tdeskriptor sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (sock.fd() < 0)
        return Tergebnis::fehler(Tfernfehlerart::fehler, systemgrund(errno));
    int ergebnis;
    do
        ergebnis = ::connect(sock.fd(), reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse);
    while (ergebnis != 0 && errno == EINTR);
    if (ergebnis != 0) {
        const int fehler = errno;
        // ENOENT means no socket file, ECONNREFUSED a file nobody listens on, ENOTDIR a path that
        // runs through something that is no directory.
        if (fehler == ENOENT || fehler == ECONNREFUSED || fehler == ENOTDIR)
            return Tergebnis::fehler(Tfernfehlerart::keinmeter, "Kein Kostometer l\xC3\xA4uft");
        if (fehler == EACCES || fehler == EPERM)
            return Tergebnis::fehler(Tfernfehlerart::verweigert, pfad.string() + ": " + systemgrund(fehler));
        return Tergebnis::fehler(Tfernfehlerart::fehler, pfad.string() + ": " + systemgrund(fehler));
    }
    // A socket of another user in our place is no meter of ours; it learns nothing.
    if (!eigenerpeer(sock.fd()))
        return Tergebnis::fehler(Tfernfehlerart::verweigert, pfad.string() + " geh\xC3\xB6rt einem anderen Benutzer");

    if (const Tergebnis gesendet = allessenden(sock.fd(), zeile, 0); !gesendet)
        return gesendet;

    std::string antwort;
    while (antwort.find('\n') == std::string::npos) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist - Uhr::now()).count();
        if (rest <= 0)
            return Tergebnis::fehler(Tfernfehlerart::fehler, "Das Kostometer antwortet nicht");
        pollfd p{sock.fd(), POLLIN, 0};
        const int bereit = ::poll(&p, 1, static_cast<int>(rest));
        if (bereit < 0 && errno == EINTR)
            continue;
        if (bereit < 0)
            return Tergebnis::fehler(Tfernfehlerart::fehler, systemgrund(errno));
        if (bereit == 0)
            continue;
        char puffer[fernzeilengrenze];
        const ssize_t n = ::recv(sock.fd(), puffer, sizeof puffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Tergebnis::fehler(Tfernfehlerart::fehler, systemgrund(errno));
        if (n == 0)
            break;
        antwort.append(puffer, static_cast<size_t>(n));
        // The limit counts everything received, line end included: exactly fernzeilengrenze bytes
        // still pass, one more fails even if a line end is among them.
        if (antwort.size() > fernzeilengrenze)
            return Tergebnis::fehler(Tfernfehlerart::fehler, "Die Antwort des Kostometers ist zu lang");
    }
    // The loop also ends when the peer closes, so the line end may be missing; a partial reply is
    // then an error and is not handed on.
    const size_t ende = antwort.find('\n');
    if (ende == std::string::npos)
        return Tergebnis::fehler(Tfernfehlerart::fehler, "Das Kostometer hat die Verbindung ohne Antwort beendet");
    antwort.resize(ende);
    return antwort;
}
