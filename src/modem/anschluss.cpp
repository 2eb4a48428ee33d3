/*
 * Holds one open serial device for the dial-out and turns its failures into German reasons.
 * Opening keeps a fixed order: the old device is closed, the node opened, the flock taken, further
 * opens shut out, the line set and stale input dropped; only then does the object own the
 * descriptor. Reading, writing and the carrier question share that one descriptor, do not block,
 * and report a failure or no answer while it is closed. When the flock is refused, /proc/locks is
 * searched so that the message can name the holder.
 */
#include "modem/anschluss.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "modem/portsperre.h"
#include "util/datei.h"

namespace {

// /proc/locks is a line per lock; a machine with very many is cut, not waited for.
constexpr size_t lockgrenze = 1 << 20;

std::string weggrund()
{
    return "das Ger\xC3\xA4t ist nicht mehr da (ausgesteckt oder ausgeschaltet?)";
}

}  // namespace

std::string portfehlertext(Tportfehler art, const std::string& geraet, const std::string& grund)
{
    switch (art) {
    case Tportfehler::fehlt:
        return "Das Ger\xC3\xA4t " + geraet + " gibt es nicht: ist das Modem angeschlossen und eingeschaltet?";
    case Tportfehler::keinrecht:
        // The literals are split because a hex escape takes in as many hex digits as follow it:
        // the "d" of "dialout" would be read as part of \x9E. The "f" after \xB6 further down is
        // cut off for the same reason.
        return "Keine Berechtigung f\xC3\xBCr " + geraet +
               ": der Benutzer muss in der Gruppe \xE2\x80\x9E" "dialout\xE2\x80\x9C sein "
               "(sudo adduser $USER dialout, danach neu anmelden)";
    case Tportfehler::exklusiv:
        return "Das Ger\xC3\xA4t " + geraet + " ist von einem anderen Programm exklusiv ge\xC3\xB6" "ffnet (oft ModemManager)";
    case Tportfehler::sonst:
        break;
    }
    return "Das Ger\xC3\xA4t " + geraet + " l\xC3\xA4sst sich nicht \xC3\xB6" "ffnen: " + grund;
}

std::string portfehlertext(int fehlernummer, const std::string& geraet)
{
    switch (fehlernummer) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return portfehlertext(Tportfehler::fehlt, geraet);
    case EACCES:
    case EPERM:
        return portfehlertext(Tportfehler::keinrecht, geraet);
    case EBUSY:
        return portfehlertext(Tportfehler::exklusiv, geraet);
    default:
        return portfehlertext(Tportfehler::sonst, geraet, systemgrund(fehlernummer));
    }
}

std::string flockhalter(const std::string& pfad)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0)
        return {};
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:85 0 EOF": the device of the file system in
    // hex, the inode in decimal.
    char kennung[64];
    // st_dev is the file system the node lies on, not the device it stands for (st_rdev), because
    // /proc/locks names a locked file by its file system and inode.
    std::snprintf(kennung, sizeof kennung, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    const Twert<std::string> gelesen = dateilesen("/proc/locks", lockgrenze);
    if (!gelesen)
        return {};
    std::istringstream zeilen(*gelesen);
    for (std::string zeile; std::getline(zeilen, zeile);) {
        std::istringstream felder(zeile);
        std::string nummer, art, modus, zugriff, pid, datei;
        felder >> nummer >> art;
        if (art == "->" || art != "FLOCK")
            continue;  // a waiter, or a lock of another kind
        felder >> modus >> zugriff >> pid >> datei;
        if (datei != kennung)
            continue;
        // strtol gives 0 for a field that is no number; 0 or less names no process to show, so the
        // search goes on.
        const long p = std::strtol(pid.c_str(), nullptr, 10);
        if (p <= 0)
            continue;
        const std::string name = prozessname(p);
        return (name.empty() ? std::string("Prozess ") : name + " (Prozess ") + std::to_string(p) + (name.empty() ? "" : ")");
    }
    return {};
}

Tanschluss::~Tanschluss()
{
    schliessen();
}

Tergebnis Tanschluss::oeffnen(const std::string& geraet)
{
    // A device held before is let go first, so a failed open leaves the object closed and not on
    // the old device.
    schliessen();
    int fd;
    do
        fd = ::open(geraet.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Tergebnis::fehler(portfehlertext(errno, geraet));
    Tdeskriptor d(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means that somebody else holds the flock; another errno is told like a
        // failed open.
        if (errno != EWOULDBLOCK)
            return Tergebnis::fehler(portfehlertext(errno, geraet));
        const std::string halter = flockhalter(geraet);
        return Tergebnis::fehler("Der Anschluss " + geraet + " ist belegt: " +
                                 (halter.empty() ? std::string("ein anderes Programm") : halter) +
                                 " hat ihn ge\xC3\xB6" "ffnet");
    }
    // Another open now fails with EBUSY (but for root); the watch asks this descriptor.
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        // CLOCAL lets the line work while the modem shows no carrier, which is its normal state
        // before a call.
        t.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With VMIN 0 a read that finds nothing may return 0, which lesen() takes for a hang-up;
        // with 1 it fails with EAGAIN instead.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    // What an earlier session left unread is no answer to us.
    ::tcflush(fd, TCIFLUSH);
    // The descriptor passes to the object only after the last step that can return early.
    fd_ = d.loslassen();
    geraet_ = geraet;
    return {};
}

Twert<std::string> Tanschluss::lesen()
{
    if (fd_ < 0)
        return Tergebnis::fehler(Tempfangsfehler::weg, weggrund());
    std::string bytes;
    char puffer[512];
    for (;;) {
        const ssize_t n = ::read(fd_, puffer, sizeof puffer);
        if (n > 0) {
            bytes.append(puffer, size_t(n));
            // A short read means the input was drained, so no further read is made. A full buffer
            // may have more behind it: 600 waiting bytes come as 512 and then 88.
            if (size_t(n) < sizeof puffer)
                return bytes;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (!bytes.empty())
            return bytes;  // the end or the failure is seen at the next look
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return bytes;
        // The end of a device that is still open is a hang-up: it is gone. The errno of
        // a clean end is no reason, so none is read.
        if (n == 0 || errno == EIO || errno == ENODEV || errno == ENXIO)
            return Tergebnis::fehler(Tempfangsfehler::weg, weggrund());
        return Tergebnis::fehler(Tempfangsfehler::fehler, systemgrund(errno));
    }
}

Twert<size_t> Tanschluss::schreiben(std::string_view bytes)
{
    if (fd_ < 0)
        return Tergebnis::fehler(weggrund());
    size_t geschrieben = 0;
    while (geschrieben < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + geschrieben, bytes.size() - geschrieben);
        if (n > 0) {
            geschrieben += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The device takes no more now. The count so far, possibly 0, goes back, and the caller
        // has to offer the rest again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && (errno == EIO || errno == ENODEV || errno == ENXIO))
            return Tergebnis::fehler(weggrund());
        // A write that returns 0 sets no errno, so EIO stands in as the reason.
        return Tergebnis::fehler(systemgrund(n < 0 ? errno : EIO));
    }
    return geschrieben;
}

std::optional<bool> Tanschluss::dcd() const
{
    if (fd_ < 0)
        return std::nullopt;
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) != 0)
        return std::nullopt;
    return (status & TIOCM_CD) != 0;
}

void Tanschluss::schliessen()
{
    // Lets oeffnen() and the destructor call this whether or not a device is open.
    if (fd_ < 0)
        return;
    ::tcflush(fd_, TCIFLUSH);
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // HUPCL: DTR drops; the flock goes with the descriptor
    // The system may give the closed number to another file at once; -1 keeps the other methods
    // from touching that one.
    fd_ = -1;
    geraet_.clear();
}
