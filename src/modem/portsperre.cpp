#include "modem/portsperre.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/datei.h"

namespace fs = std::filesystem;

namespace {

constexpr int versuche = 3;  // a stale lock removed, then taken; more means a race lost
constexpr size_t sperrgrenze = 256;  // a lock is one short line; more is not a lock of ours
constexpr size_t binaerlaenge = 4;   // the old form: the process id as a 32-bit number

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

std::string gesperrtname(std::string name)
{
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// What lies at the lock's place: its bytes, nothing, or why it is no lock to read.
struct Tvorgefunden {
    bool da = false;
    std::string inhalt;
    std::string fremd;  // a link or another kind of file: said, never followed or removed
    int fehler = 0;
};

Tvorgefunden vorfinden(const fs::path& datei)
{
    Tvorgefunden v;
    const int fd = ::open(datei.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return v;
        v.da = true;
        if (errno == ELOOP)
            v.fremd = "ein Verweis";
        else
            v.fehler = errno;
        return v;
    }
    const Tdeskriptor d(fd);
    v.da = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        v.fehler = errno;
        return v;
    }
    if (!S_ISREG(st.st_mode)) {
        v.fremd = "keine gew\xC3\xB6hnliche Datei";
        return v;
    }
    // A lock that cannot be read is no lock to take over.
    const Twert<std::string> gelesen = deskriptorlesen(fd, sperrgrenze);
    if (!gelesen)
        v.fehler = gelesen.fehlernummer() != 0 ? gelesen.fehlernummer() : EIO;
    else
        v.inhalt = *gelesen;
    return v;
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
    return gesperrtname(std::move(name));
}

std::vector<std::string> sperrnamen(const fs::path& geraet)
{
    std::vector<std::string> namen{sperrname(geraet)};
    const auto dazu = [&namen](std::string name) {
        if (!name.empty() && std::find(namen.begin(), namen.end(), name) == namen.end())
            namen.push_back(std::move(name));
    };
    // A device given by its own node has that one name; a link has its own as well.
    std::error_code fehler;
    const fs::path echt = fs::canonical(geraet, fehler);
    const std::string gegeben = geraet.lexically_normal().string();
    if (fehler || echt == geraet.lexically_normal())
        return namen;
    if (gegeben.rfind("/dev/", 0) == 0)
        dazu(gesperrtname(gegeben.substr(5)));
    dazu(gesperrtname(geraet.filename().string()));
    return namen;
}

long sperrpid(const std::string& inhalt)
{
    // The binary form has bytes no text lock holds.
    const bool text = std::all_of(inhalt.begin(), inhalt.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    });
    if (inhalt.size() == binaerlaenge && !text) {
        int32_t pid = 0;
        std::memcpy(&pid, inhalt.data(), sizeof pid);
        return pid > 0 ? pid : 0;
    }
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

std::string prozessname(long pid)
{
    if (pid <= 0)
        return {};
    const Twert<std::string> gelesen = dateilesen("/proc/" + std::to_string(pid) + "/comm", 64);
    std::string name = gelesen ? *gelesen : std::string();
    while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
        name.pop_back();
    return name;
}

Tportsperre::Tportsperre(fs::path ordner, std::string name)
    : name_(std::move(name)), datei_(std::move(ordner) / ("LCK.." + name_))
{
}

Tportsperre::~Tportsperre()
{
    freigeben();
}

Tergebnis Tportsperre::nehmen()
{
    const long ich = static_cast<long>(::getpid());
    const std::string sperre = "Die Sperre " + datei_.string();
    for (int versuch = 0; versuch < versuche; ++versuch) {
        // O_EXCL creates or fails, and never follows a link in the lock's place.
        const int fd = ::open(datei_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const Tdeskriptor d(fd);
            const Tergebnis e = allesschreiben(fd, pidtext(ich));
            if (!e) {
                ::unlink(datei_.c_str());
                return Tergebnis::fehler(sperre + " l\xC3\xA4sst sich nicht schreiben: " + e.grund());
            }
            gehalten_ = true;
            return {};
        }
        if (errno != EEXIST) {
            const int nummer = errno;
            std::string grund = sperre + " l\xC3\xA4sst sich nicht anlegen: " + systemgrund(nummer);
            if (nummer == EACCES || nummer == EPERM || nummer == EROFS)
                grund += " (der Ordner " + datei_.parent_path().string() + " muss beschreibbar sein)";
            return Tergebnis::fehler(grund);
        }
        const Tvorgefunden v = vorfinden(datei_);
        if (!v.da)
            continue;  // gone meanwhile: taken at the next try
        if (!v.fremd.empty())
            return Tergebnis::fehler(sperre + " ist " + v.fremd + ": der Anschluss " + name_ +
                                     " wird nicht benutzt, solange sie dort liegt");
        if (v.fehler != 0)
            return Tergebnis::fehler(sperre + " l\xC3\xA4sst sich nicht lesen: " + systemgrund(v.fehler));
        const long pid = sperrpid(v.inhalt);
        if (pid == ich) {
            // Ours already (or taken over in our name): written back in the UUCP form.
            const int eigen = ::open(datei_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (eigen < 0)
                return Tergebnis::fehler(sperre + " l\xC3\xA4sst sich nicht schreiben: " + systemgrund(errno));
            const Tdeskriptor d(eigen);
            if (::fstat(eigen, &st) != 0 || !S_ISREG(st.st_mode))
                return Tergebnis::fehler(sperre + " ist keine gew\xC3\xB6hnliche Datei");
            if (::ftruncate(eigen, 0) != 0)
                return Tergebnis::fehler(sperre + " l\xC3\xA4sst sich nicht schreiben: " + systemgrund(errno));
            gehalten_ = true;
            return allesschreiben(eigen, pidtext(ich));
        }
        if (pid > 0 && lebt(pid)) {
            const std::string programm = prozessname(pid);
            return Tergebnis::fehler("Der Anschluss " + name_ + " ist belegt: Prozess " + std::to_string(pid) +
                                     (programm.empty() ? "" : " (" + programm + ")") + " h\xC3\xA4lt die Sperre " +
                                     datei_.string());
        }
        // The owner is gone, or the file names none: a leftover of a crash.
        if (::unlink(datei_.c_str()) != 0 && errno != ENOENT)
            return Tergebnis::fehler("Die verwaiste Sperre " + datei_.string() + " l\xC3\xA4sst sich nicht entfernen: " +
                                     systemgrund(errno));
    }
    return Tergebnis::fehler(sperre + " wird gerade von einem anderen Prozess genommen");
}

void Tportsperre::freigeben()
{
    if (!gehalten_)
        return;
    gehalten_ = false;
    const Tvorgefunden v = vorfinden(datei_);
    if (v.da && v.fremd.empty() && sperrpid(v.inhalt) == static_cast<long>(::getpid()))
        ::unlink(datei_.c_str());
}

Tportsperren::Tportsperren(const fs::path& ordner, const fs::path& geraet)
{
    for (std::string& name : sperrnamen(geraet))
        sperren_.push_back(std::make_unique<Tportsperre>(ordner, std::move(name)));
}

Tergebnis Tportsperren::nehmen()
{
    for (const auto& s : sperren_)
        if (Tergebnis e = s->nehmen(); !e) {
            freigeben();
            return e;
        }
    return {};
}

void Tportsperren::freigeben()
{
    for (const auto& s : sperren_)
        s->freigeben();
}
