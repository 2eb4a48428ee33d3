// Reading a whole file, writing all of a text, and replacing a file only when the new
// one is complete. Every failure says why.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "util/ergebnis.h"

// What a read gives: the bytes, or the reason it failed. A file that is not there
// is told apart from one that is there and cannot be read.
struct Tgelesen {
    std::string inhalt;   // on a failed read, what was read before the error
    Tergebnis ergebnis;
    bool fehlt = false;   // the file does not exist
};

constexpr std::size_t ohnegrenze = std::numeric_limits<std::size_t>::max();

// An open descriptor that is closed when it goes out of scope.
class Tdeskriptor {
public:
    explicit Tdeskriptor(int fd) : fd_(fd) {}
    ~Tdeskriptor();
    Tdeskriptor(const Tdeskriptor&) = delete;
    Tdeskriptor& operator=(const Tdeskriptor&) = delete;
    int fd() const { return fd_; }
    // Hands the descriptor on; it is no longer closed here.
    int loslassen()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Reads an open regular file from where it stands, up to grenze bytes.
Tgelesen deskriptorlesen(int fd, std::size_t grenze);
// Reads a regular file up to grenze bytes; the rest of a longer file is not read. A
// directory, a FIFO or a device in its place is refused without waiting on it.
Tgelesen dateilesen(const std::filesystem::path& datei, std::size_t grenze);

// Writes all of text to the open descriptor, going on after interrupted and partial writes.
Tergebnis allesschreiben(int fd, std::string_view text);
// The same for a socket, with send's flags; a peer that went away raises no SIGPIPE.
Tergebnis allessenden(int fd, std::string_view text, int flags);

// Writes a temporary file beside the target, syncs it and renames it over the target;
// on any failure the old file stays as it was and the temporary file is removed.
Tergebnis dateiersetzen(const std::filesystem::path& datei, std::string_view inhalt);
// The same with the bytes written by schreiber into the temporary file's descriptor as it
// makes them, so that a large file is never held whole; a failure schreiber gives leaves
// the old file as it was.
Tergebnis dateiersetzen(const std::filesystem::path& datei, const std::function<Tergebnis(int fd)>& schreiber);

// Removes the temporary files that dateiersetzen left beside the file in runs that were
// killed while saving: ours by name, of a process that no longer exists.
void tempdateienaufraeumen(const std::filesystem::path& datei);
