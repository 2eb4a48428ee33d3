// The UUCP lock of a serial device: /run/lock/LCK..ttyS0, holding the owner's process id
// as ten right-aligned ASCII digits and a line end, the form pppd, minicom and the like
// write and honour.
#pragma once
#include <filesystem>
#include <string>

#include "util/ergebnis.h"

// The name a device's lock goes by: the kernel's device behind a link
// (/dev/serial/by-id/... is ttyUSB0), "/dev/" left off, further '/' as '_' ("pts_3").
std::string sperrname(const std::filesystem::path& geraet);

// The process id a lock file's text names; 0 when it names none.
long sperrpid(const std::string& inhalt);

class Tportsperre {
public:
    // ordner: where the locks lie, /run/lock on Debian.
    Tportsperre(std::filesystem::path ordner, const std::filesystem::path& geraet);
    ~Tportsperre();
    Tportsperre(const Tportsperre&) = delete;
    Tportsperre& operator=(const Tportsperre&) = delete;

    // Takes the lock. A lock of a living process is refused ("belegt"); one whose
    // process is gone, or that names none, is removed. A lock this process holds
    // already is written anew in the UUCP form.
    Tergebnis nehmen();
    // Removes the lock if it is this process's.
    void freigeben();
    const std::filesystem::path& datei() const { return datei_; }

private:
    std::string name_;
    std::filesystem::path datei_;
    bool gehalten_ = false;
};
