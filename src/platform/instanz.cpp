#include "platform/instanz.h"
#include "remote/fernsocket.h"
#include <variant>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Tinstanzsperre::Tinstanzsperre(const std::filesystem::path& sperrdatei)
{
    fd_ = ::open(sperrdatei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a lock file we cannot know of another instance; act as the first.
    erste_ = fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

Tinstanzsperre::~Tinstanzsperre()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::variant<std::filesystem::path, std::string> Tinstanzsperre::standarddatei(const std::filesystem::path& ersatzordner)
{
    // Beside the remote control's socket, in the user's own checked folder, so that no
    // other user can hold the lock.
    const auto ort = fernsocketort();
    if (const auto* o = std::get_if<Tfernort>(&ort))
        return o->pfad.parent_path() / "kostometer.lock";
    std::string grund = std::get<Tfernortfehler>(ort).grund;
    // The settings' folder may be open for reading; what counts is that only we write there.
    struct stat st {};
    if (!ersatzordner.empty() && ::lstat(ersatzordner.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return ersatzordner / ".kostometer.lock";
    if (!ersatzordner.empty())
        grund += "; " + ersatzordner.string() + " ist kein Verzeichnis nur dieses Benutzers";
    return grund;
}
