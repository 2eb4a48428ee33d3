// The dial-out's port for the core tests: the device opened as the program opens it, read
// when the test pumps instead of by an event loop.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

#include "modem/anschluss.h"
#include "modem/waehlen.h"

// The port as the program opens it (Tanschluss: flock, TIOCEXCL, raw), read when the
// test pumps.
class Tptyleitung final : public Tmodemleitung {
public:
    Tergebnis oeffnen(const std::string& geraet) override
    {
        ++oeffnungen;
        geoeffnet = geraet;
        const Tergebnis e = anschluss.oeffnen(geraet);
        fd = anschluss.fd();
        return e;
    }
    void senden(std::string_view bytes) override
    {
        ASSERT_GE(fd, 0) << "sent while closed";
        const Twert<size_t> n = anschluss.schreiben(bytes);
        ASSERT_TRUE(n) << n.grund();
        ASSERT_EQ(*n, bytes.size());
    }
    void schliessen() override
    {
        anschluss.schliessen();
        fd = -1;
    }
    std::optional<bool> dcd() const override { return anschluss.dcd(); }
    // What came in; nullopt when the device failed, with the reason in grund.
    std::optional<std::string> lesen()
    {
        const Twert<std::string> e = anschluss.lesen();
        if (!e) {
            grund = e.grund();
            return std::nullopt;
        }
        return *e;
    }
    Tanschluss anschluss;
    int fd = -1;
    int oeffnungen = 0;
    std::string geoeffnet;
    std::string grund;
};

