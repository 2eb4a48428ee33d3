// What may lie where the user saves a file: a device node of our own, links, FIFOs,
// and a guard that lets a writer go on that opened a FIFO and waits there for a reader.
#pragma once
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// A character device like /dev/null (1, 3) at pfad, mode 0666, in the test's own folder:
// a system device is never put at risk. Empty when made, else why not (mknod needs root
// and a system that lets it make devices).
inline std::string geraetanlegen(const std::filesystem::path& pfad)
{
    const mode_t maske = ::umask(0);
    const int r = ::mknod(pfad.c_str(), S_IFCHR | 0666, ::makedev(1, 3));
    const int fehler = errno;
    ::umask(maske);
    if (r == 0)
        return {};
    return std::string("mknod refused: ") + std::strerror(fehler);
}

// What a node is, to tell afterwards that nothing changed it.
struct Tknoten {
    bool da = false;
    mode_t modus = 0;  // type and rights
    dev_t geraet = 0;
    ino_t inode = 0;
    bool operator==(const Tknoten&) const = default;
};
inline Tknoten knoten(const std::filesystem::path& pfad, bool folgen = false)
{
    struct stat st {};
    if ((folgen ? ::stat(pfad.c_str(), &st) : ::lstat(pfad.c_str(), &st)) != 0)
        return {};
    return {true, st.st_mode, st.st_rdev, st.st_ino};
}

// Runs f; should f open the FIFO at fifo for writing and wait there (or block on a full
// pipe), a reader comes after a few seconds and drains it, so the test ends. True when
// that reader had to come.
inline bool fifowache(const std::filesystem::path& fifo, const std::function<void()>& f)
{
    std::mutex m;
    std::condition_variable cv;
    bool fertig = false;
    std::atomic<bool> eingegriffen = false;
    // A writer left without a reader would get SIGPIPE and end the test program.
    const auto altesignal = std::signal(SIGPIPE, SIG_IGN);
    std::thread wache([&] {
        std::unique_lock lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return fertig; }))
            return;
        lock.unlock();
        eingegriffen = true;
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char puffer[4096];
        // Drained until the writer is done; no writer yet (or none left) reads as 0.
        for (;;) {
            if (::read(fd, puffer, sizeof puffer) > 0)
                continue;
            {
                std::lock_guard g(m);
                if (fertig)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
    });
    f();
    {
        std::lock_guard g(m);
        fertig = true;
    }
    cv.notify_all();
    wache.join();
    std::signal(SIGPIPE, altesignal);
    return eingegriffen;
}
