// The local socket of the remote control (kostometer --start, --stop, --status): its
// place, the listening end of the first instance and the asking end of the command line.
// Only the owner reaches it: it lies in a directory of the user's own with no rights for
// anyone else, it has the mode 0600, and each side checks the other's user id.
#pragma once
#include <filesystem>
#include <string>

#include "util/ergebnis.h"

constexpr const char* fernsocketname = "kostometer.sock";

// A directory fit for the socket: a real directory (no symbolic link), owned by this
// user, with no rights for group or others.
Tergebnis eigenesverzeichnis(const std::filesystem::path& verzeichnis);
// $XDG_RUNTIME_DIR/kostometer.sock; without XDG_RUNTIME_DIR, kostometer-<uid>/kostometer.sock
// in the temporary directory, the directory made 0700 when it is missing. A directory
// that another user owns or others may enter is refused.
Twert<std::filesystem::path> fernsocketort();

// The listening socket (non-blocking, close-on-exec) at pfad, mode 0600. A socket left
// there by an earlier run is replaced; any other file there is not. Only the first instance, which holds the instance lock, calls this.
Twert<int> fernlauschen(const std::filesystem::path& pfad);
// True when the peer of the connected socket runs as this process's user.
bool eigenerpeer(int fd);

// The kind of a failed request.
enum class Tfernfehlerart {
    fehler,      // anything: the reason says what
    keinmeter,   // nothing listens (no socket, or one left behind)
    verweigert,  // the other side is not this user, or refused us
};
// Sends one request line (with its "\n") and returns the reply line without its line
// end, or why there is none (of the kind Tfernfehlerart, in German). Waits at most
// zeitgrenze milliseconds in all.
Twert<std::string> fernanfragen(const std::filesystem::path& pfad, const std::string& zeile, int zeitgrenze = 5000);
