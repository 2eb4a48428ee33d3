#include "platform/modulton.h"
#include "platform/modul.h"

#include <iostream>
#include <utility>

Tmodulton::Tmodulton(std::string programmverzeichnis, std::string tonverzeichnis,
                     std::vector<std::filesystem::path> ordner)
    : programmverzeichnis_(std::move(programmverzeichnis)),
      tonverzeichnis_(std::move(tonverzeichnis)),
      ordner_(std::move(ordner))
{
}

Tmodulton::~Tmodulton() = default;

void Tmodulton::spielen(const std::string& name)
{
    if (!versucht_) {
        versucht_ = true;
        const Tmoduleintrag e = ordner_.empty() ? moduleintrag(tonmoduldatei, toneintrag)
                                                : moduleintrag(ordner_, tonmoduldatei, toneintrag);
        if (e.adresse)
            ausgabe_.reset(reinterpret_cast<Ttoneintrag>(e.adresse)(tonschnittstelle, programmverzeichnis_.c_str(),
                                                                    tonverzeichnis_.c_str()));
        if (!ausgabe_)
            std::cerr << "kostometer: ohne Ton: "
                      << (e.adresse ? "Die Programmdatei " + std::string(tonmoduldatei) + " passt nicht zu diesem Programm."
                                    : e.ergebnis.grund())
                      << std::endl;
    }
    if (ausgabe_)
        ausgabe_->spielen(name);
}
