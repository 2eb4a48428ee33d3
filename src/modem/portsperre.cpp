#include "modem/portsperre.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/datei.h"

namespace fs = std::filesystem;

namespace {

constexpr int versuche = 3;  // a stale lock removed, then taken; more means a race lost

bool lebt(long pid)
{
    // EPERM: the process exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string pidtext(long pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

std::string lesen(const fs::path& datei)
{
    Tgelesen gelesen = dateilesen(datei, 256);
    return gelesen.ergebnis ? gelesen.inhalt : std::string();
}

Tergebnis schreiben(int fd, const std::string& text)
{
    size_t geschrieben = 0;
    while (geschrieben < text.size()) {
        const ssize_t n = ::write(fd, text.data() + geschrieben, text.size() - geschrieben);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Tergebnis::systemfehler(errno);
        geschrieben += size_t(n);
    }
    return {};
}

}  // namespace

std::string sperrname(const fs::path& geraet)
{
    std::error_code fehler;
    fs::path echt = fs::canonical(geraet, fehler);
    if (fehler)
        echt = geraet;
    std::string name = echt.string();
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    else
        name = echt.filename().string();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

long sperrpid(const std::string& inhalt)
{
    size_t i = 0;
    while (i < inhalt.size() && (inhalt[i] == ' ' || inhalt[i] == '\t'))
        ++i;
    long pid = 0;
    for (; i < inhalt.size() && inhalt[i] >= '0' && inhalt[i] <= '9'; ++i) {
        pid = pid * 10 + (inhalt[i] - '0');
        if (pid > 0x7FFFFFFF)
            return 0;
    }
    return pid;
}

Tportsperre::Tportsperre(fs::path ordner, const fs::path& geraet)
    : name_(sperrname(geraet)), datei_(std::move(ordner) / ("LCK.." + name_))
{
}

Tportsperre::~Tportsperre()
{
    freigeben();
}

Tergebnis Tportsperre::nehmen()
{
    const long ich = static_cast<long>(::getpid());
    for (int versuch = 0; versuch < versuche; ++versuch) {
        const int fd = ::open(datei_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const Tdeskriptor d(fd);
            const Tergebnis e = schreiben(fd, pidtext(ich));
            if (!e) {
                ::unlink(datei_.c_str());
                return Tergebnis::fehler("Die Sperre " + datei_.string() + " l\xC3\xA4sst sich nicht schreiben: " + e.grund());
            }
            gehalten_ = true;
            return {};
        }
        if (errno != EEXIST) {
            const int nummer = errno;
            std::string grund = "Die Sperre " + datei_.string() + " l\xC3\xA4sst sich nicht anlegen: " + systemgrund(nummer);
            if (nummer == EACCES || nummer == EPERM || nummer == EROFS)
                grund += " (der Ordner " + datei_.parent_path().string() + " muss beschreibbar sein)";
            return Tergebnis::fehler(grund);
        }
        const long pid = sperrpid(lesen(datei_));
        if (pid == ich) {
            // Ours already (or taken over in our name): written back in the UUCP form.
            const int eigen = ::open(datei_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (eigen < 0)
                return Tergebnis::fehler("Die Sperre " + datei_.string() + " l\xC3\xA4sst sich nicht schreiben: " + systemgrund(errno));
            const Tdeskriptor d(eigen);
            gehalten_ = true;
            return schreiben(eigen, pidtext(ich));
        }
        if (pid > 0 && lebt(pid))
            return Tergebnis::fehler("Der Anschluss " + name_ +
                                     " ist belegt: Prozess " + std::to_string(pid) + " h\xC3\xA4lt die Sperre " +
                                     datei_.string());
        // The owner is gone, or the file names none: a leftover of a crash.
        if (::unlink(datei_.c_str()) != 0 && errno != ENOENT)
            return Tergebnis::fehler("Die verwaiste Sperre " + datei_.string() + " l\xC3\xA4sst sich nicht entfernen: " +
                                     systemgrund(errno));
    }
    return Tergebnis::fehler("Die Sperre " + datei_.string() + " wird gerade von einem anderen Prozess genommen");
}

void Tportsperre::freigeben()
{
    if (!gehalten_)
        return;
    gehalten_ = false;
    if (sperrpid(lesen(datei_)) == static_cast<long>(::getpid()))
        ::unlink(datei_.c_str());
}
