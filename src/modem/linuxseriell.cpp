// The serial ports as the Linux kernel shows them.
#include "modem/quellen.h"
#include "modem/traegerwaechter.h"
#include "util/datei.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

// The kernel's file is a few lines per port; the cap only bounds a runaway file.
constexpr size_t hoechstestatusgroesse = 1 << 20;

std::string geraetpfad(const std::string& muster, int port)
{
    // Replaced by hand: the pattern is never handed to a printf-like formatter.
    const size_t stelle = muster.find("%d");
    if (stelle == std::string::npos)
        return muster;
    return muster.substr(0, stelle) + std::to_string(port) + muster.substr(stelle + 2);
}

int oeffnen(const std::string& pfad, int flags)
{
    int fd;
    do
        fd = ::open(pfad.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

Tlinuxseriell::Tlinuxseriell(std::string geraetmuster, std::vector<std::string> statusdateien)
    : geraetmuster_(std::move(geraetmuster)), statusdateien_(std::move(statusdateien))
{
}

Tlinuxseriell::Tlinuxseriell(std::string geraetmuster, std::string statusdatei)
    : Tlinuxseriell(std::move(geraetmuster), std::vector<std::string>{std::move(statusdatei)})
{
}

Tleitungsstand geraetpfaddcd(const std::string& pfad)
{
    // Opened only for the one question, so the dial-up program keeps the port to itself.
    Tdeskriptor geraet(oeffnen(pfad, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (geraet.fd() < 0) {
        // A device that is not there (or not switched on) is no failure.
        if (errno == ENOENT || errno == ENXIO || errno == ENODEV || errno == EIO)
            return std::optional<bool>();
        return Tergebnis::systemfehler(errno);
    }
    int status = 0;
    int ergebnis;
    do
        ergebnis = ::ioctl(geraet.fd(), TIOCMGET, &status);
    while (ergebnis < 0 && errno == EINTR);
    // Pseudo-terminals and other non-serial devices refuse TIOCMGET (ENOTTY, EINVAL).
    if (ergebnis < 0)
        return std::optional<bool>();
    return std::optional<bool>((status & TIOCM_CD) != 0);
}

Tleitungsstand Tlinuxseriell::dcd(int port)
{
    if (port < 0 || port > 3)
        return std::optional<bool>();
    return geraetpfaddcd(pfad(port));
}

std::string Tlinuxseriell::pfad(int port) const
{
    return geraetpfad(geraetmuster_, port);
}

Twert<std::string> Tlinuxseriell::zeilenstatus()
{
    for (const std::string& datei : statusdateien_) {
        Twert<std::string> gelesen = dateilesen(datei, hoechstestatusgroesse);
        // The first name that is there decides; a refused one is said as such.
        if (gelesen || !fehlt(gelesen)) {
            if (!gelesen && ::access(datei.c_str(), R_OK) != 0 && errno == EACCES)
                return Tergebnis::systemfehler(EACCES);
            if (!gelesen)
                return Tergebnis::fehler(gelesen.grund());
            return gelesen;
        }
    }
    return Tergebnis::systemfehler(ENOENT);
}
