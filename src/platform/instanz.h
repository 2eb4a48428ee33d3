// Whether another instance of the program was already running: an exclusive lock on a
// file in the user's runtime directory, taken at start and held for the run.
#pragma once
#include <filesystem>

class Tinstanzsperre {
public:
    explicit Tinstanzsperre(const std::filesystem::path& sperrdatei);
    ~Tinstanzsperre();
    Tinstanzsperre(const Tinstanzsperre&) = delete;
    Tinstanzsperre& operator=(const Tinstanzsperre&) = delete;
    bool ersteinstanz() const { return erste_; }

    // $XDG_RUNTIME_DIR/kostometer.lock, or one in the temporary directory.
    static std::filesystem::path standarddatei();

private:
    int fd_ = -1;
    bool erste_ = false;
};
