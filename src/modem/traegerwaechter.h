// The carrier-detect watch over COM1 to COM4 (/dev/ttyS0 to /dev/ttyS3).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Device access; the real one asks the serial driver, tests hand in a fake.
class Tseriellzugang {
public:
    virtual ~Tseriellzugang() = default;
    // DCD of port 0..3, asked with TIOCMGET without holding the port; nullopt when the
    // device does not exist or does not answer like a serial port.
    virtual std::optional<bool> dcd(int port) = 0;
    // The kernel's line states (/proc/tty/driver/serial); nullopt when unreadable.
    virtual std::optional<std::string> zeilenstatus() = 0;
};

// The real devices.
class Tlinuxseriell final : public Tseriellzugang {
public:
    // geraetmuster: the device path with "%d" standing for the port number 0..3 (a path
    // without "%d" serves all four ports); statusdatei: the kernel's line-state file.
    explicit Tlinuxseriell(std::string geraetmuster = "/dev/ttyS%d",
                          std::string statusdatei = "/proc/tty/driver/serial");
    std::optional<bool> dcd(int port) override;
    std::optional<std::string> zeilenstatus() override;

private:
    std::string geraetmuster_;
    std::string statusdatei_;
};

// DCD of port 0..3 in the kernel's line-state text; nullopt when the port is not listed
// or has no UART.
std::optional<bool> zeilenstatusdcd(const std::string& text, int port);

class Ttraegerwaechter {
public:
    explicit Ttraegerwaechter(Tseriellzugang& zugang);
    // nurwindowsports: the driver way (checkonlywinports); modeman: 0 "keins", 1..4 COM1..4.
    // A named port is the only one that counts; otherwise a carrier on any readable port.
    bool traegerpruefen(bool nurwindowsports, int modeman);
    bool portpruefen(int n) const;                // n 0..3; false outside
    std::optional<int> portkennung(int n) const;  // the device of port n 0..3; none outside

private:
    // What the first poll found out about a port; a port is asked only once.
    enum class Portstand : uint8_t { ungeprueft, bereit, fehlt };
    void windowsportsoeffnen();
    Tseriellzugang& zugang_;
    std::array<Portstand, 4> windowsports_{};  // the driver way: the device answered TIOCMGET
    bool windowsportsbereit_ = false;
    std::array<Portstand, 4> uartports_{};     // the kernel's way: the port is listed with a UART
};
