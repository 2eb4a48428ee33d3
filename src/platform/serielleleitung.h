// The serial port under the dial-out: the device on a descriptor of our own, watched by
// Qt's event loop. It lies in a module that the program loads at the first dial-out; the
// tests link it in.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/modul.h"
#include "util/ergebnis.h"

class Tserielleleitung {
public:
    virtual ~Tserielleleitung() = default;
    virtual Tergebnis oeffnen(const std::string& geraet) = 0;
    virtual void senden(std::string_view bytes) = 0;
    virtual void schliessen() = 0;
    virtual bool offen() const = 0;
    // DCD of the open port (TIOCMGET on its descriptor); nullopt when it tells none.
    virtual std::optional<bool> dcd() const = 0;
};

// What the port tells: the bytes it received; that it failed while open, with the reason.
struct Tleitungsmelder {
    std::function<void(const QByteArray&)> empfangen;
    std::function<void(const QString&)> ausgefallen;
};

// The port on a descriptor of our own (qtserielleleitung.cpp).
std::unique_ptr<Tserielleleitung> qtserielleleitung(Tleitungsmelder melder);
// The port of this program: linked in (tests), or the module's, loaded on the first call
// (the program); the reason when the module cannot be loaded.
Twert<std::shared_ptr<Tserielleleitung>> serielleleitung(Tleitungsmelder melder);

// What the modem module offers: a new port as qtserielleleitung makes it.
class Tseriellmodul {
public:
    virtual std::unique_ptr<Tserielleleitung> leitung(Tleitungsmelder melder) = 0;

protected:
    ~Tseriellmodul() = default;
};
inline constexpr Tmodul<Tseriellmodul> seriellmodul{"kostometer-modem.so", "kostometer_modem", 2};
