// The carrier-detect watch over COM1 to COM4 (/dev/ttyS0 to /dev/ttyS3).
#pragma once
#include "util/ergebnis.h"
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The line state of a device: DCD, or nullopt when it is not there or answers no line
// state like a serial port (no failure: a modem may come later). A device that refuses
// the question fails with its errno as fehlernummer: EACCES (not in the group dialout)
// or EBUSY (opened exclusively by another program).
using Tleitungsstand = Twert<std::optional<bool>>;

// Device access; the real one asks the serial driver, tests hand in a fake.
class Tseriellzugang {
public:
    virtual ~Tseriellzugang() = default;
    // DCD of port 0..3, asked with TIOCMGET without holding the port.
    virtual Tleitungsstand dcd(int port) = 0;
    // The kernel's line states (/proc/tty/driver/serial), or why they cannot be read:
    // fehlernummer EACCES for the file that is root's, ENOENT for one that is not there.
    virtual Twert<std::string> zeilenstatus() = 0;
    // The device of port 0..3, as the dial-out names it.
    virtual std::string pfad(int port) const { return "/dev/ttyS" + std::to_string(port); }
};

// The line state of a device this program holds open itself (the dial-out's), asked on
// its own descriptor; nullopt when it holds no such device.
using Teigenerport = std::function<std::optional<bool>(const std::string& geraet)>;

// What the watch says once in a run: a port it may not read, or one another program holds
// exclusively. Collected here, handed out by hinweiseabholen().
class Twaechterhinweise {
public:
    // Says why pfad gave no line state, once for each device and reason; nothing for 0.
    void fehler(const std::string& pfad, int fehlernummer);
    std::vector<std::string> abholen();

private:
    std::set<std::pair<std::string, int>> gesagt_;
    std::vector<std::string> offen_;
};

// The real devices.
class Tlinuxseriell final : public Tseriellzugang {
public:
    // geraetmuster: the device path with "%d" standing for the port number 0..3 (a path
    // without "%d" serves all four ports); statusdateien: the kernel's line-state file
    // under each name it has had, the first that is there is read: serial_8250 on current
    // kernels ("I/O:0x3f8"), serial on older ones ("port:000003F8").
    explicit Tlinuxseriell(std::string geraetmuster = "/dev/ttyS%d",
                          std::vector<std::string> statusdateien = {"/proc/tty/driver/serial_8250",
                                                                    "/proc/tty/driver/serial"});
    Tlinuxseriell(std::string geraetmuster, std::string statusdatei);
    Tleitungsstand dcd(int port) override;
    Twert<std::string> zeilenstatus() override;
    std::string pfad(int port) const override;

private:
    std::string geraetmuster_;
    std::vector<std::string> statusdateien_;
};

// DCD of port 0..3 in the kernel's line-state text; nullopt when the port is not listed
// or has no UART.
std::optional<bool> zeilenstatusdcd(const std::string& text, int port);

class Ttraegerwaechter {
public:
    explicit Ttraegerwaechter(Tseriellzugang& zugang);
    // nurwindowsports: the driver way (checkonlywinports); modeman: 0 "keins", 1..4 COM1..4.
    // A named port is the only one that counts; otherwise a carrier on any readable port.
    // A port the dial-out holds is asked through eigen. A port that could not be read is
    // looked at again at the next poll: a modem may be plugged in or switched on later.
    // The kernel's list refused (it is root's) gives the driver's answer instead.
    bool traegerpruefen(bool nurwindowsports, int modeman, const Teigenerport& eigen = {});
    bool portpruefen(int n) const;                // n 0..3; false outside
    std::optional<int> portkennung(int n) const;  // the device of port n 0..3; none outside
    // The kernel's line-state list was refused at the last poll of the direct way.
    bool kernellisteverweigert() const { return kernellisteverweigert_; }
    // What the watch has to say, each once in the run; UTF-8.
    std::vector<std::string> hinweiseabholen() { return hinweise_.abholen(); }

private:
    Tseriellzugang& zugang_;
    bool kernellisteverweigert_ = false;
    Twaechterhinweise hinweise_;
};
