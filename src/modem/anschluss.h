// The modem's device as the dial-out holds it: the real node opened without becoming the
// controlling terminal, an flock on it (picocom and tio take one and look for one), the
// line exclusive (TIOCEXCL) while it is held, 9600 baud 8N1 raw with HUPCL, so that the
// close drops DTR and the modem hangs up. No call here waits for the device.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "util/ergebnis.h"

// Why a port would not open, in German with the device's path: a missing device, a
// device the user may not open (the group "dialout"), one another program opened
// exclusively (ModemManager does so while it probes), or another reason given.
enum class Tportfehler { fehlt, keinrecht, exklusiv, sonst };
std::string portfehlertext(Tportfehler art, const std::string& geraet, const std::string& grund = {});
// The same for an errno of open() or of the line-state question.
std::string portfehlertext(int fehlernummer, const std::string& geraet);

// Why a look at the device found no bytes to read, beside nothing come in yet.
enum class Tempfangsfehler {
    fehler,  // a failure of the device: the reason says which
    weg,     // the device is gone (pulled out, switched off)
};

class Tanschluss {
public:
    Tanschluss() = default;
    ~Tanschluss();
    Tanschluss(const Tanschluss&) = delete;
    Tanschluss& operator=(const Tanschluss&) = delete;

    // Opens the device node geraet (already the real node; its UUCP locks are the
    // caller's). The reason in German: missing, no right (group dialout), opened
    // exclusively by another program (often ModemManager), held by another's flock
    // (with the holder where /proc/locks names it), or another reason.
    Tergebnis oeffnen(const std::string& geraet);
    bool offen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // What has come in, empty for nothing. A read that would block is nothing (another
    // reader may have taken the bytes); the end of the device (pulled out) fails as weg.
    Twert<std::string> lesen();
    // Writes what the device takes now; the count written, or the reason.
    Twert<size_t> schreiben(std::string_view bytes);
    // DCD of the open device (TIOCMGET); nullopt when it answers no line state.
    std::optional<bool> dcd() const;
    // What came in and was not read is thrown away, then the device is closed.
    void schliessen();

private:
    int fd_ = -1;
    std::string geraet_;
};

// Who holds an flock on the device at pfad, from /proc/locks: "picocom (Prozess 1234)";
// empty when no holder can be found.
std::string flockhalter(const std::string& pfad);
