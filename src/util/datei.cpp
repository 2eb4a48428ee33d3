#include "util/datei.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool allesschreiben(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace

// A failed write never leaves a damaged or empty file behind.

bool dateiersetzen(const fs::path& datei, std::string_view inhalt)
{
    std::error_code fehler;
    fs::path ziel = datei;
    // A linked file is replaced where it lies, and the link stays.
    if (fs::is_symlink(datei, fehler)) {
        fs::path echt = fs::canonical(datei, fehler);
        if (!fehler)
            ziel = echt;
    }
    fs::path verzeichnis = ziel.parent_path();
    if (verzeichnis.empty())
        verzeichnis = ".";

    struct stat alt {};
    const bool altvorhanden = ::stat(ziel.c_str(), &alt) == 0;

    static unsigned zaehler = 0;
    const std::string stamm = ziel.filename().string().substr(0, 200);
    fs::path temp;
    int fd = -1;
    for (int versuch = 0; versuch < 100 && fd < 0; ++versuch) {
        temp = verzeichnis / ("." + stamm + "." + std::to_string(::getpid()) + "." +
                              std::to_string(zaehler++) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool gut = allesschreiben(fd, inhalt.data(), inhalt.size());
    if (gut && altvorhanden)
        gut = ::fchmod(fd, alt.st_mode & 0777) == 0;
    if (gut)
        gut = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        gut = false;
    if (gut)
        gut = ::rename(temp.c_str(), ziel.c_str()) == 0;
    if (!gut) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its directory.
    const int vfd = ::open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (vfd >= 0) {
        ::fsync(vfd);
        ::close(vfd);
    }
    return true;
}
