/*
 * Reads whole files and writes texts through raw POSIX calls, retrying where a signal interrupts a
 * read, a write or an open. Replacing a file runs through Tersetzung: the constructor settles the
 * target and creates the temporary file, the caller writes to its descriptor, and abschliessen
 * renames it over the target. An end before that goes through wegwerfen, which removes the
 * temporary file. Device and inode, noted at creation, tell that file from another under the same
 * name. The name pattern built in the constructor is the one tempdateienaufraeumen takes apart
 * again, so the two must change together.
 */
#include "util/datei.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The step by which the read buffer grows once its capacity is used up, as with a file that grows
// while it is read.
constexpr std::size_t lesestueck = 64 * 1024;
// A new file is the user's alone.
constexpr mode_t neuedateirechte = 0600;

// modus counts only with O_CREAT. On failure the result is negative and errno is still that of
// open, which the callers turn into their reason.
int oeffnen(const fs::path& datei, int flags, mode_t modus = 0)
{
    int fd;
    do
        fd = ::open(datei.c_str(), flags, modus);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

Tdeskriptor::~Tdeskriptor()
{
    // A negative number means that nothing is held, as after loslassen.
    if (fd_ >= 0)
        ::close(fd_);
}

Twert<std::string> deskriptorlesen(int fd, std::size_t grenze)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Tergebnis::systemfehler(errno);
    // Checked on the open descriptor, so the answer holds for the very file that is read.
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? Tergebnis::systemfehler(EISDIR)
                                   : Tergebnis::fehler("Keine regul\u00e4re Datei");
    std::string inhalt;
    // A regular file's size is known: one allocation however large the file, with one
    // byte more for the read that finds its end.
    if (grenze > 0 && st.st_size > 0)
        inhalt.reserve(std::min(static_cast<std::size_t>(st.st_size), grenze - 1) + 1);
    std::size_t gelesen = 0;
    // For a file of 100 bytes the first read gets all 100 and the next one gets 0, which ends the
    // loop. Reaching grenze ends it too, without a look at whether more follows; a grenze of 0
    // gives an empty text.
    while (gelesen < grenze) {
        const std::size_t frei = inhalt.capacity() - gelesen;
        const std::size_t platz = frei > 0 ? frei : lesestueck;
        const std::size_t wunsch = std::min(grenze - gelesen, platz);
        inhalt.resize(gelesen + wunsch);
        const ssize_t n = ::read(fd, inhalt.data() + gelesen, wunsch);
        // gelesen has not moved, so the same place is read again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Tergebnis::systemfehler(errno);
        if (n == 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    // Cuts off what the last resize added and read did not fill.
    inhalt.resize(gelesen);
    return inhalt;
}

Twert<std::string> dateilesen(const fs::path& datei, std::size_t grenze)
{
    // Not blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = oeffnen(datei, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Tergebnis::systemfehler(errno);
    const Tdeskriptor offen(fd);
    return deskriptorlesen(fd, grenze);
}

Tergebnis allesschreiben(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t k = ::write(fd, text.data(), text.size());
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0)
            return Tergebnis::systemfehler(errno);
        // No progress on a text that is not empty would repeat forever, so it counts as an I/O
        // error.
        if (k == 0)
            return Tergebnis::systemfehler(EIO);
        text.remove_prefix(static_cast<std::size_t>(k));
    }
    return {};
}

Tergebnis allessenden(int fd, std::string_view text, int flags)
{
    while (!text.empty()) {
        const ssize_t k = ::send(fd, text.data(), text.size(), flags | MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR)
            continue;
        // Part of the text may already be sent by then; the result does not say how much. On a
        // non-blocking socket a full buffer ends here as well, with EAGAIN.
        if (k < 0)
            return Tergebnis::systemfehler(errno);
        if (k == 0)
            return Tergebnis::systemfehler(EIO);
        text.remove_prefix(static_cast<std::size_t>(k));
    }
    return {};
}

// A failed write never leaves a damaged or empty file behind.

Tersetzung::Tersetzung(const fs::path& datei, Trechte rechte)
{
    std::error_code fehler;
    ziel_ = datei;
    // A linked file is replaced where it lies, and the link stays.
    if (fs::is_symlink(datei, fehler)) {
        // Fails for a link that points to nothing; ziel_ then stays the link's own path.
        fs::path echt = fs::canonical(datei, fehler);
        if (!fehler)
            ziel_ = echt;
    }
    verzeichnis_ = ziel_.parent_path();
    // A bare file name has no parent path, but the directory is opened by name in abschliessen.
    if (verzeichnis_.empty())
        verzeichnis_ = ".";

    struct stat alt {};
    const bool altvorhanden = ::stat(ziel_.c_str(), &alt) == 0;
    // A device, a FIFO or a folder in the file's place is never replaced by a file.
    if (altvorhanden && !S_ISREG(alt.st_mode)) {
        ergebnis_ = S_ISDIR(alt.st_mode) ? Tergebnis::systemfehler(EISDIR)
                                         : Tergebnis::fehler("Keine regul\u00e4re Datei");
        return;
    }
    // Only the read, write and execute bits carry over, not setuid, setgid or sticky. In the other
    // cases rechte_ keeps its 0600.
    if (altvorhanden && rechte == Trechte::behalten)
        rechte_ = alt.st_mode & 0777;

    // Atomic, so that threads saving at once draw different numbers; the process id keeps
    // processes apart.
    static std::atomic<unsigned> zaehler = 0;
    // Cut to 200 bytes to leave room for the dots, the two numbers and ".tmp" within the usual
    // limit of 255 bytes for a name.
    const std::string stamm = ziel_.filename().string().substr(0, 200);
    for (int versuch = 0; versuch < 100 && fd_ < 0; ++versuch) {
        // In the target's own directory, because rename cannot cross file systems.
        temp_ = verzeichnis_ / ("." + stamm + "." + std::to_string(::getpid()) + "." +
                                std::to_string(zaehler++) + ".tmp");
        // O_EXCL refuses a name that exists already, so a success means the file was created here.
        // Only EEXIST leads to another try with the next number.
        fd_ = oeffnen(temp_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, neuedateirechte);
        if (fd_ < 0 && errno != EEXIST) {
            ergebnis_ = Tergebnis::systemfehler(errno);
            temp_.clear();
            return;
        }
    }
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) != 0) {
        ergebnis_ = Tergebnis::systemfehler(errno);
        wegwerfen();
        return;
    }
    // All hundred names were taken. temp_ is cleared because the last one belongs to somebody
    // else's file.
    if (fd_ < 0) {
        ergebnis_ = Tergebnis::systemfehler(EEXIST);
        temp_.clear();
        return;
    }
    geraet_ = st.st_dev;
    inode_ = st.st_ino;
}

bool Tersetzung::nochunsere() const
{
    struct stat st {};
    // lstat, so that a symbolic link put under the name is compared itself and not the file it
    // points to.
    return !temp_.empty() && ::lstat(temp_.c_str(), &st) == 0 && st.st_dev == geraet_ && st.st_ino == inode_;
}

Tersetzung::~Tersetzung()
{
    // After a successful abschliessen the descriptor is -1 and temp_ is empty, so nothing happens
    // here.
    wegwerfen();
}

void Tersetzung::wegwerfen()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Only our own file goes, not one put in its place.
    if (nochunsere())
        ::unlink(temp_.c_str());
    temp_.clear();
}

// Each step runs only while the ones before it succeeded, except the close, which is always done.
// The sync comes before the rename, since otherwise a crash could leave the target's name on a
// file whose bytes never reached the disk.
Tergebnis Tersetzung::abschliessen()
{
    if (!ergebnis_)
        return ergebnis_;
    // A second call after a success ends here, since the descriptor is gone.
    if (fd_ < 0)
        return Tergebnis::systemfehler(EBADF);
    Tergebnis ergebnis;
    // A writer that opened the path itself wrote into our file only if it is still there.
    if (!nochunsere())
        ergebnis = Tergebnis::fehler("Die tempor\u00e4re Datei wurde ersetzt");
    if (ergebnis && ::fchmod(fd_, rechte_) != 0)
        ergebnis = Tergebnis::systemfehler(errno);
    if (ergebnis && ::fsync(fd_) != 0)
        ergebnis = Tergebnis::systemfehler(errno);
    // A delayed write error of the file system shows only at the close.
    const int fd = fd_;
    // Given up before the close, so that wegwerfen does not close the number again; another thread
    // may have got it for a file of its own by then.
    fd_ = -1;
    // The close stands first in the condition so that it runs even after a failure, whose reason
    // is then kept.
    if (::close(fd) != 0 && ergebnis)
        ergebnis = Tergebnis::systemfehler(errno);
    if (ergebnis && ::rename(temp_.c_str(), ziel_.c_str()) != 0)
        ergebnis = Tergebnis::systemfehler(errno);
    if (!ergebnis) {
        wegwerfen();
        // Kept, so that ergebnis() and a repeated call give the same reason.
        ergebnis_ = ergebnis;
        return ergebnis;
    }
    temp_.clear();
    // The rename itself reaches the disk only with its directory.
    const int vfd = oeffnen(verzeichnis_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (vfd >= 0) {
        ::fsync(vfd);
        ::close(vfd);
    }
    return ergebnis;
}

Tergebnis dateiersetzen(const fs::path& datei, std::string_view inhalt, Trechte rechte)
{
    return dateiersetzen(datei, [inhalt](int fd) { return allesschreiben(fd, inhalt); }, rechte);
}

Tergebnis dateiersetzen(const fs::path& datei, const std::function<Tergebnis(int fd)>& schreiber, Trechte rechte)
{
    Tersetzung ersetzung(datei, rechte);
    if (!ersetzung.ergebnis())
        return ersetzung.ergebnis();
    // Returning here lets the destructor of ersetzung remove the half-written file.
    if (Tergebnis geschrieben = schreiber(ersetzung.fd()); !geschrieben)
        return geschrieben;
    return ersetzung.abschliessen();
}

std::string schreibfehlertext(const fs::path& datei, const std::string& grund)
{
    std::string text = "Kann nicht nach " + datei.string() + " schreiben";
    if (!grund.empty())
        text += ": " + grund;
    return text;
}

void tempdateienaufraeumen(const fs::path& datei)
{
    std::error_code fehler;
    const fs::path verzeichnis = datei.parent_path().empty() ? fs::path(".") : datei.parent_path();
    // The same beginning, with the same cut at 200 bytes, as the constructor of Tersetzung gives
    // its names.
    const std::string anfang = "." + datei.filename().string().substr(0, 200) + ".";
    for (fs::directory_iterator it(verzeichnis, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= anfang.size() + 4 || name.compare(0, anfang.size(), anfang) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        // ".<name>.<pid>.<n>.tmp": left by a run whose process no longer exists.
        const std::string rest = name.substr(anfang.size(), name.size() - anfang.size() - 4);
        const auto punkt = rest.find('.');
        if (punkt == std::string::npos || punkt == 0)
            continue;
        const std::string pidtext = rest.substr(0, punkt);
        // Nine digits at most, so that the number fits both stol and a 32-bit pid_t.
        if (pidtext.find_first_not_of("0123456789") != std::string::npos || pidtext.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidtext));
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
        // belongs to another user. Files of this very process stay, as a save may be under way.
        if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno == EPERM))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(it->path().c_str());
    }
}
