#include "platform/instanzsperre.h"
#include "remote/fernsocket.h"
#include <algorithm>
#include <string>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int besetzt = -2;

// The descriptor that holds the lock on the file, -1 when it cannot be opened, besetzt
// when another process holds it.
int sperren(const std::filesystem::path& datei)
{
    const int fd = ::open(datei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    ::close(fd);
    return besetzt;
}

}  // namespace

Tinstanzsperre::Tinstanzsperre(const std::filesystem::path& sperrdatei)
{
    fd_ = sperren(sperrdatei);
    // Without a lock file we cannot know of another instance; act as the first.
    erste_ = fd_ != besetzt;
    if (erste_)
        return;
    fd_ = -1;
    stufe_ = 1;
    // The further ones count themselves; one beyond the last step takes the last.
    for (int stufe = 1; stufe <= hoechstestufe; ++stufe) {
        const std::filesystem::path datei =
            sperrdatei.parent_path() / (sperrdatei.stem().string() + "." + std::to_string(stufe + 1) +
                                        sperrdatei.extension().string());
        const int fd = sperren(datei);
        if (fd == besetzt) {
            stufe_ = std::min(stufe + 1, hoechstestufe);
            continue;
        }
        if (fd >= 0) {
            fd_ = fd;
            stufe_ = stufe;
        }
        break;
    }
}

Tinstanzsperre::~Tinstanzsperre()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Twert<std::filesystem::path> Tinstanzsperre::standarddatei(const std::filesystem::path& ersatzordner)
{
    // Beside the remote control's socket, in the user's own checked folder, so that no
    // other user can hold the lock.
    const Twert<std::filesystem::path> ort = fernsocketort();
    if (ort)
        return ort->parent_path() / "kostometer.lock";
    std::string grund = ort.grund();
    // The settings' folder may be open for reading; what counts is that only we write there.
    struct stat st {};
    if (!ersatzordner.empty() && ::lstat(ersatzordner.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return ersatzordner / ".kostometer.lock";
    if (!ersatzordner.empty())
        grund += "; " + ersatzordner.string() + " ist kein Verzeichnis nur dieses Benutzers";
    return Tergebnis::fehler(grund);
}
