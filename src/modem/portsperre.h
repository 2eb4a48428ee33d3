// The UUCP locks of a serial device: /run/lock/LCK..ttyS0, holding the owner's process id
// as ten right-aligned ASCII digits and a line end, the form pppd, minicom and the like
// write and honour.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "util/ergebnis.h"

// The name a device's lock goes by: the kernel's device behind a link
// (/dev/serial/by-id/... is ttyUSB0), "/dev/" left off, further '/' as '_' ("pts_3").
std::string sperrname(const std::filesystem::path& geraet);
// Every name other programs lock the device under: the kernel's device first, then, for
// a link, the path as given ("serial_by-id_usb-Modem-if00", as minicom writes it) and its
// last part ("usb-Modem-if00", as cu and pppd write it), each once.
std::vector<std::string> sperrnamen(const std::filesystem::path& geraet);

// The process id a lock file's bytes name: the UUCP text, or the old binary form of four
// bytes in the machine's order; 0 when they name none.
long sperrpid(const std::string& inhalt);

// The program a process runs, from /proc ("minicom"); empty when it cannot be seen.
std::string prozessname(long pid);

class Tportsperre {
public:
    // ordner: where the locks lie, /run/lock on Debian; name: as sperrname() gives it.
    Tportsperre(std::filesystem::path ordner, std::string name);
    ~Tportsperre();
    Tportsperre(const Tportsperre&) = delete;
    Tportsperre& operator=(const Tportsperre&) = delete;

    // Takes the lock. A lock of a living process is refused ("belegt"); one whose
    // process is gone, or that names none, is removed. A lock this process holds
    // already is written anew in the UUCP form. A link or anything but a regular file
    // in the lock's place is refused and left alone: nothing is followed or cut.
    Tergebnis nehmen();
    // Removes the lock if it is this process's.
    void freigeben();
    const std::filesystem::path& datei() const { return datei_; }

private:
    std::string name_;
    std::filesystem::path datei_;
    bool gehalten_ = false;
};

// The locks of all the names of a device, taken together or not at all.
class Tportsperren {
public:
    Tportsperren(const std::filesystem::path& ordner, const std::filesystem::path& geraet);
    Tergebnis nehmen();
    void freigeben();

private:
    std::vector<std::unique_ptr<Tportsperre>> sperren_;
};
