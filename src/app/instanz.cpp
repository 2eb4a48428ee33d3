/*
 * Tells the first running instance from later ones by an exclusive lock on a file, held through
 * the open descriptor as long as the object lives.
 */
#include "app/instanz.h"
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Tinstanzsperre::Tinstanzsperre(const std::filesystem::path& sperrdatei)
{
    // O_CLOEXEC keeps a program started from here from inheriting the lock.
    fd_ = ::open(sperrdatei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file we cannot know of another instance; act as the first.
    erste_ = fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

Tinstanzsperre::~Tinstanzsperre()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::filesystem::path Tinstanzsperre::standarddatei()
{
    const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
    if (laufzeit && *laufzeit)
        return std::filesystem::path(laufzeit) / "kostometer.lock";
    return std::filesystem::temp_directory_path() / ("kostometer-" + std::to_string(::getuid()) + ".lock");
}
