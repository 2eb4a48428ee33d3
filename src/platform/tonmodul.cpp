// The entry of the sound module: the Qt Multimedia output behind the program's loader.
#include "platform/modulton.h"
#include "platform/ton.h"

namespace {

class Tqttonmodul final : public Ttonmodul {
public:
    std::unique_ptr<Ttonausgabe> ausgabe(const std::string& programmverzeichnis,
                                         const std::string& tonverzeichnis) override
    {
        return std::make_unique<Tqtton>(programmverzeichnis, tonverzeichnis);
    }
} qttonmodul;

}  // namespace

KOSTO_MODULEINTRAG(kostometer_ton, tonmodul, qttonmodul)
