// The sound output of the program: the sound server's client library is loaded with
// the sound module when the first sound plays, not at start.
#pragma once
#include "platform/modul.h"
#include "platform/ton.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the sound module offers: a new sound output as Tpulseton makes it.
class Ttonmodul {
public:
    virtual std::unique_ptr<Ttonausgabe> ausgabe(const std::string& programmverzeichnis,
                                                 const std::string& tonverzeichnis) = 0;

protected:
    ~Ttonmodul() = default;
};
inline constexpr Tmodul<Ttonmodul> tonmodul{"kostometer-ton.so", "kostometer_ton", 2};

// Loads the module at the first spielen and passes every sound on to it. Without the
// module the program stays silent and says once on stderr why.
class Tmodulton final : public Ttonausgabe {
public:
    // Runs the given work later, from the message loop.
    using Taufschub = std::function<void(std::function<void()>)>;
    // ordner: where the module is looked for; empty for the folders of the running program.
    // aufschub: when given, the module is loaded in the work handed to it, and the sounds
    // asked for until then play after the load; else at once in the first spielen.
    Tmodulton(std::string programmverzeichnis, std::string tonverzeichnis,
              std::vector<std::filesystem::path> ordner = {}, Taufschub aufschub = {});
    ~Tmodulton() override;
    void spielen(const std::string& name) override;
    // True once the module is loaded.
    bool geladen() const { return ausgabe_ != nullptr; }

private:
    void laden();

    std::string programmverzeichnis_;
    std::string tonverzeichnis_;
    std::vector<std::filesystem::path> ordner_;
    Taufschub aufschub_;
    bool versucht_ = false;
    bool aufgeschoben_ = false;
    std::vector<std::string> wartend_;  // asked for before the deferred load
    std::unique_ptr<Ttonausgabe> ausgabe_;
};
