// The serial ports and the other carrier sources as a test sets them: no device is
// opened, every answer is what the test put there, and the questions are counted.
#pragma once
#include <array>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "modem/quellen.h"
#include "modem/traegerwaechter.h"

// COM1 to COM4: the DCD of each port (nullopt: no such device, or refused with the errno
// in portfehler) and the kernel's line-state text (nullopt: missing, or refused with
// textfehler, EACCES for anyone but root).
class Tstellseriell final : public Tseriellzugang {
public:
    std::array<std::optional<bool>, 4> ports{};
    std::array<int, 4> portfehler{};
    std::optional<std::string> text;
    int textfehler = 0;
    std::array<int, 4> dcdaufrufe{};
    int textaufrufe = 0;

    Tleitungsstand dcd(int port) override
    {
        if (port < 0 || port >= 4)
            return std::optional<bool>();
        ++dcdaufrufe[static_cast<std::size_t>(port)];
        const auto& d = ports[static_cast<std::size_t>(port)];
        if (!d && portfehler[static_cast<std::size_t>(port)] != 0)
            return Tergebnis::systemfehler(portfehler[static_cast<std::size_t>(port)]);
        return d;
    }
    Twert<std::string> zeilenstatus() override
    {
        ++textaufrufe;
        if (!text)
            return Tergebnis::systemfehler(textfehler != 0 ? textfehler : ENOENT);
        return *text;
    }
};

// Serial devices by path and network interfaces: the lists offered, each device's DCD
// (missing: not there) and each interface's state; the device paths asked, in order.
class Tstellquellen final : public Tquellenzugang {
public:
    std::vector<Tseriellgeraet> liste;
    std::vector<std::string> netzliste;
    std::map<std::string, std::optional<bool>> dcd;
    std::map<std::string, bool> netz;
    std::map<std::string, int> fehler;  // the errno of a device that refuses the question
    std::vector<std::string> gefragt;

    std::vector<Tseriellgeraet> geraete() override { return liste; }
    std::vector<std::string> schnittstellen() override { return netzliste; }
    Tleitungsstand geraetdcd(const std::string& pfad) override
    {
        gefragt.push_back(pfad);
        const auto it = dcd.find(pfad);
        const std::optional<bool> stand = it == dcd.end() ? std::nullopt : it->second;
        const auto f = fehler.find(pfad);
        if (!stand && f != fehler.end() && f->second != 0)
            return Tergebnis::systemfehler(f->second);
        return stand;
    }
    bool schnittstelleoben(const std::string& name) override { return netz[name]; }
};
