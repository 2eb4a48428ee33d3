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

// The module's file, its entry and the version of the interface between the two.
inline constexpr const char* seriellmoduldatei = "kostometer-modem.so";
inline constexpr const char* serielleintrag = "kostometer_modem";
inline constexpr int seriellschnittstelle = 1;
// The entry: a new port (owned by the caller), or null for another interface.
using Tseriellmoduleintrag = Tserielleleitung* (*)(int schnittstelle, Tleitungsmelder* melder);
