// The watch's sources besides COM1 to COM4: any serial device the kernel lists (USB
// modems, ACM phones, further UARTs) and a network interface whose state stands for the
// connection (ppp0, wwan0). The roots of /sys and /dev are parameters, so tests hand in
// a tree of their own.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "modem/traegerwaechter.h"

// A serial device present now.
struct Tseriellgeraet {
    std::string pfad;     // what is stored and opened: the /dev/serial/by-id link when there is one
    std::string kern;     // the kernel's device, "/dev/ttyUSB0"
    std::string kennung;  // the by-id name, "usb-Foo_Modem_1234-if00"; empty when it has none
    bool operator==(const Tseriellgeraet&) const = default;
};

// The serial devices of ttywurzel (/sys/class/tty): entries ttyS*, ttyUSB* and ttyACM*
// with a "device" link; a ttyS* whose UART type is 0 (no such port) is left out. Each
// is named by the by-id link of byidwurzel whose target is devwurzel/<name>. In the
// kernel's order of names: by kind, then by number ("ttyUSB2" before "ttyUSB10").
std::vector<Tseriellgeraet> seriellegeraete(const std::filesystem::path& ttywurzel = "/sys/class/tty",
                                            const std::filesystem::path& byidwurzel = "/dev/serial/by-id",
                                            const std::filesystem::path& devwurzel = "/dev");

// A network interface name as the kernel allows it: 1 to 15 bytes, no '/', no blank,
// no control character, not "." or "..". Anything else is never looked up.
bool schnittstellennamegueltig(const std::string& name);
// Up while /sys/class/net/NAME/operstate says "up", or "unknown" with IFF_UP (bit 0x1)
// in its flags, as ppp interfaces report. A missing interface or an invalid name is down.
bool schnittstelleoben(const std::filesystem::path& netzwurzel, const std::string& name);
// The interfaces of netzwurzel (/sys/class/net) other than the loopback, sorted.
std::vector<std::string> netzschnittstellen(const std::filesystem::path& netzwurzel = "/sys/class/net");

// The device path and network access of the watch; the real one asks the kernel.
class Tquellenzugang {
public:
    virtual ~Tquellenzugang() = default;
    // What the modem dialog offers: the serial devices and network interfaces present.
    virtual std::vector<Tseriellgeraet> geraete() = 0;
    virtual std::vector<std::string> schnittstellen() = 0;
    // DCD of the device at pfad, asked with TIOCMGET without holding it.
    virtual Tleitungsstand geraetdcd(const std::string& pfad) = 0;
    virtual bool schnittstelleoben(const std::string& name) = 0;
};

class Tlinuxquellen final : public Tquellenzugang {
public:
    explicit Tlinuxquellen(std::filesystem::path netzwurzel = "/sys/class/net",
                           std::filesystem::path ttywurzel = "/sys/class/tty",
                           std::filesystem::path byidwurzel = "/dev/serial/by-id",
                           std::filesystem::path devwurzel = "/dev");
    std::vector<Tseriellgeraet> geraete() override;
    std::vector<std::string> schnittstellen() override;
    Tleitungsstand geraetdcd(const std::string& pfad) override;
    bool schnittstelleoben(const std::string& name) override;

private:
    std::filesystem::path netzwurzel_, ttywurzel_, byidwurzel_, devwurzel_;
};

// DCD of the serial device at pfad: opened O_RDONLY | O_NONBLOCK | O_NOCTTY, TIOCMGET,
// closed again. nullopt when it is missing or answers no line state; a refused open
// (EACCES, EBUSY) fails with its errno.
Tleitungsstand geraetpfaddcd(const std::string& pfad);

// What the watch follows, as the modem dialog chose it.
struct Tquellenwahl {
    int modeman = 0;              // 0 "keins", 1 to 4 COM1 to COM4
    bool nurwindowsports = true;  // COM ports: ask the driver, not the kernel's line states
    std::string geraet;           // a serial device path; empty for the COM ports
    std::string schnittstelle;    // a network interface; empty for none
};

enum class Tquellenart { comports, geraet, netz };
// A network interface goes first, then a device path, else the COM ports.
Tquellenart quellenart(const Tquellenwahl& wahl);

// One poll of the chosen source: true while the connection is up. Without a device
// and network access (quellen null) only the COM ports can show a connection.
class Tverbindungswaechter {
public:
    Tverbindungswaechter(Tseriellzugang& seriell, Tquellenzugang* quellen);
    // eigen: the line state of a device the dial-out holds, asked instead of the device.
    bool verbindung(const Tquellenwahl& wahl, const Teigenerport& eigen = {});
    // The kernel's line-state list was refused (the direct way needs root).
    bool kernellisteverweigert() const { return comports_.kernellisteverweigert(); }
    // What the watch has to say, each once in the run; UTF-8.
    std::vector<std::string> hinweiseabholen();

private:
    Ttraegerwaechter comports_;
    Tquellenzugang* quellen_;
    Twaechterhinweise hinweise_;
};
