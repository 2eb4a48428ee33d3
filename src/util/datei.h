// Reading a whole file, writing all of a text, and replacing a file only when the new
// one is complete. Every failure says why.
#pragma once
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "util/ergebnis.h"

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

// Reads an open regular file from where it stands, up to grenze bytes: the bytes, or the
// reason the read failed.
Twert<std::string> deskriptorlesen(int fd, std::size_t grenze);
// Reads a regular file up to grenze bytes; the rest of a longer file is not read. A
// directory, a FIFO or a device in its place is refused without waiting on it.
Twert<std::string> dateilesen(const std::filesystem::path& datei, std::size_t grenze);
// The read failed because the file is not there, as told apart from one that is there
// and cannot be read.
inline bool fehlt(const Tergebnis& gelesen)
{
    return gelesen.fehlernummer() == ENOENT;
}
template <class T>
bool fehlt(const Twert<T>& gelesen)
{
    return fehlt(gelesen.ergebnis());
}

// Writes all of text to the open descriptor, going on after interrupted and partial writes.
Tergebnis allesschreiben(int fd, std::string_view text);
// The same for a socket, with send's flags; a peer that went away raises no SIGPIPE.
Tergebnis allessenden(int fd, std::string_view text, int flags);

// The rights of a replaced file: those the user gave the old one (the meter's own files,
// the phone book and WIN.INI), or the user's alone whatever the old one had (what the
// user saves: exports, pictures, printouts). A new file is the user's alone either way.
enum class Trechte { behalten, privat };

// A file replaced in two steps, for a writer that wants a path of its own (a printer): a
// temporary file beside the target, made by us alone, then the rename over the target.
// Only a regular file, or nothing, is replaced: a folder, a device, a FIFO or a link to
// one of them is refused before anything is written, and a link to a regular file is
// replaced where it points. The target is never written, truncated or removed: a
// failure, or an end without abschliessen, leaves it as it was and removes the
// temporary file.
class Tersetzung {
public:
    explicit Tersetzung(const std::filesystem::path& datei, Trechte rechte = Trechte::behalten);
    ~Tersetzung();
    Tersetzung(const Tersetzung&) = delete;
    Tersetzung& operator=(const Tersetzung&) = delete;

    // Why there is no temporary file; ok when there is one.
    const Tergebnis& ergebnis() const { return ergebnis_; }
    // The temporary file and a descriptor open on it for writing.
    const std::filesystem::path& temp() const { return temp_; }
    int fd() const { return fd_; }
    // Syncs the temporary file, gives it its rights and renames it over the target; on
    // failure it is removed. Only the file made here is renamed or removed: one put in
    // its place meanwhile is refused and left alone.
    Tergebnis abschliessen();

private:
    bool nochunsere() const;
    void wegwerfen();

    std::filesystem::path ziel_;
    std::filesystem::path verzeichnis_;
    std::filesystem::path temp_;
    int fd_ = -1;
    dev_t geraet_ = 0;  // the temporary file's, to know it is still ours
    ino_t inode_ = 0;
    mode_t rechte_ = 0600;
    Tergebnis ergebnis_;
};

// Writes a temporary file beside the target, syncs it and renames it over the target;
// on any failure the old file stays as it was and the temporary file is removed.
Tergebnis dateiersetzen(const std::filesystem::path& datei, std::string_view inhalt,
                        Trechte rechte = Trechte::behalten);
// The same with the bytes written by schreiber into the temporary file's descriptor as it
// makes them, so that a large file is never held whole; a failure schreiber gives leaves
// the old file as it was.
Tergebnis dateiersetzen(const std::filesystem::path& datei, const std::function<Tergebnis(int fd)>& schreiber,
                        Trechte rechte = Trechte::behalten);

// The text of a file that could not be written, with its reason; UTF-8.
std::string schreibfehlertext(const std::filesystem::path& datei, const std::string& grund);

// Removes the temporary files that dateiersetzen left beside the file in runs that were
// killed while saving: ours by name, of a process that no longer exists.
void tempdateienaufraeumen(const std::filesystem::path& datei);
