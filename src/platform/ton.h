// Sound output: a bare file name played asynchronously, silent when it is missing.
#pragma once
#include <memory>
#include <string>
#include <vector>

class Ttonausgabe {
public:
    virtual ~Ttonausgabe() = default;
    virtual void spielen(const std::string& name) = 0;
};

// Looks the name up in the program directory, then in the installed sound folder,
// and plays it on the desktop's sound server (PulseAudio's client library).
class Tpulseton final : public Ttonausgabe {
public:
    // tonverzeichnis: the installed sound folder (Tprogrammpfade::tonverzeichnis).
    Tpulseton(std::string programmverzeichnis, std::string tonverzeichnis);
    ~Tpulseton() override;
    void spielen(const std::string& name) override;
    // The file that spielen plays for a bare name; empty when there is none or the
    // name is not bare.
    std::string tonpfad(const std::string& name) const;

private:
    struct Daten;
    std::unique_ptr<Daten> d_;
};
