// A Hayes modem on a pseudo-terminal pair: the port under test opens the terminal end
// (geraet()), the modem reads and answers on the other end. It answers each command
// line, the dial command as told; it can stay silent, echo, or vanish (its end closed,
// as a USB modem pulled out).
#pragma once
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class Thayesmodem {
public:
    Thayesmodem()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        geraet_ = ::ptsname(master_);
        // Held open here, so the port's close does not hang up the pair, and raw, as a
        // serial line is.
        halter_ = ::open(geraet_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        if (halter_ >= 0 && ::tcgetattr(halter_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(halter_, TCSANOW, &t);
        }
    }
    ~Thayesmodem()
    {
        weg();
        if (halter_ >= 0)
            ::close(halter_);
    }
    Thayesmodem(const Thayesmodem&) = delete;
    Thayesmodem& operator=(const Thayesmodem&) = delete;

    bool bereit() const { return master_ >= 0 && halter_ >= 0; }
    const std::string& geraet() const { return geraet_; }

    // Reads what the port sent and answers every complete command line.
    void bedienen()
    {
        if (master_ < 0)
            return;
        char puffer[256];
        ssize_t n;
        while ((n = ::read(master_, puffer, sizeof puffer)) > 0) {
            empfangen.append(puffer, size_t(n));
            for (ssize_t i = 0; i < n; ++i) {
                const char c = puffer[i];
                if (echo && !stumm)
                    senden(std::string(1, c));
                if (c != '\r') {
                    zeile_ += c;
                    continue;
                }
                befehle.push_back(zeile_);
                if (!stumm)
                    senden("\r\n" + antwortauf(zeile_) + "\r\n");
                zeile_.clear();
            }
        }
    }
    // The modem's end closed: the port's next read fails.
    void weg()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    // Dial commands received ("ATD...").
    int waehlbefehle() const
    {
        int n = 0;
        for (const std::string& b : befehle)
            if (istwahl(b))
                ++n;
        return n;
    }

    bool stumm = false;
    bool echo = false;
    std::string waehlantwort = "OK";  // "BUSY", "NO ANSWER", "NO DIALTONE", "ERROR", ...
    std::string initantwort = "OK";   // to every other command
    std::string empfangen;            // every byte the port sent
    std::vector<std::string> befehle; // every command line, without its CR

private:
    static bool istwahl(const std::string& b)
    {
        return b.size() >= 3 && (b[0] == 'A' || b[0] == 'a') && (b[1] == 'T' || b[1] == 't') &&
               b.find_first_of("Dd") != std::string::npos && b.back() == ';';
    }
    std::string antwortauf(const std::string& befehl) const
    {
        return istwahl(befehl) ? waehlantwort : initantwort;
    }
    void senden(const std::string& text)
    {
        if (master_ >= 0 && ::write(master_, text.data(), text.size()) < 0)
            return;  // a full pair loses the answer, as a line would
    }

    int master_ = -1;
    int halter_ = -1;
    std::string geraet_;
    std::string zeile_;
};
