// Whether another instance of the program was already running: an exclusive lock on a
// file in the user's runtime directory, taken at start and held for the run.
#pragma once
#include <filesystem>

class Instanzsperre {
public:
    explicit Instanzsperre(const std::filesystem::path& sperrdatei);
    ~Instanzsperre();
    Instanzsperre(const Instanzsperre&) = delete;
    Instanzsperre& operator=(const Instanzsperre&) = delete;
    bool ersteinstanz() const { return erste_; }

    // $XDG_RUNTIME_DIR/kostometer.lock, or one in the temporary directory.
    static std::filesystem::path standarddatei();

private:
    int fd_ = -1;
    bool erste_ = false;
};
