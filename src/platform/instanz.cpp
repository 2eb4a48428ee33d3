#include "platform/instanz.h"
#include "remote/fernsocket.h"
#include <system_error>
#include <variant>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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

std::filesystem::path Tinstanzsperre::standarddatei()
{
    // Beside the remote control's socket, in the user's own checked folder, so that no
    // other user can hold the lock.
    const auto ort = fernsocketort();
    if (const auto* o = std::get_if<Tfernort>(&ort))
        return o->pfad.parent_path() / "kostometer.lock";
    std::error_code fehler;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(fehler);
    if (fehler)
        tmp = "/tmp";
    return tmp / ("kostometer-" + std::to_string(::getuid()) + ".lock");
}
