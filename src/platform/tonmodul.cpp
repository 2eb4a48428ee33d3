// The entry of the sound module: the output to the sound server behind the program's loader.
#include "platform/modulton.h"
#include "platform/ton.h"

namespace {

class Tpulsetonmodul final : public Ttonmodul {
public:
    std::unique_ptr<Ttonausgabe> ausgabe(const std::string& programmverzeichnis,
                                         const std::string& tonverzeichnis) override
    {
        return std::make_unique<Tpulseton>(programmverzeichnis, tonverzeichnis);
    }
} pulsetonmodul;

}  // namespace

KOSTO_MODULEINTRAG(kostometer_ton, tonmodul, pulsetonmodul)
