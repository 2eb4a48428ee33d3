// Whether another instance of the program was already running: an exclusive lock on a
// file in a directory of the user's own, taken at start and held for the run.
#pragma once
#include <filesystem>
#include <string>
#include "util/ergebnis.h"

class Tinstanzsperre {
public:
    explicit Tinstanzsperre(const std::filesystem::path& sperrdatei);
    ~Tinstanzsperre();
    Tinstanzsperre(const Tinstanzsperre&) = delete;
    Tinstanzsperre& operator=(const Tinstanzsperre&) = delete;
    bool ersteinstanz() const { return erste_; }
    // 0 for the first instance, 1 for the second, and so on up to hoechstestufe: each
    // further one holds a lock of its own beside the first's (kostometer.2.lock ...), so
    // its window can open a step further on.
    int stufe() const { return stufe_; }
    static constexpr int hoechstestufe = 8;

    // Beside the remote control's socket (in $XDG_RUNTIME_DIR or the user's own checked
    // folder in the temporary directory); when that folder cannot be had, .kostometer.lock
    // in ersatzordner (the settings' folder), if it is this user's and nobody else may
    // write in it. Never a file in a place that others share: there another user could
    // hold the lock first. The reason when there is no such place.
    static Twert<std::filesystem::path> standarddatei(const std::filesystem::path& ersatzordner);

private:
    int fd_ = -1;
    bool erste_ = false;
    int stufe_ = 0;
};
