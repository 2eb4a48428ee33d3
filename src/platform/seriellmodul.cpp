// The modem module's entry: the port on a descriptor of its own behind the program's port.
#include "platform/serielleleitung.h"

namespace {

class Tqtseriellmodul final : public Tseriellmodul {
public:
    std::unique_ptr<Tserielleleitung> leitung(Tleitungsmelder melder) override
    {
        return qtserielleleitung(std::move(melder));
    }
} qtseriellmodul;

}  // namespace

KOSTO_MODULEINTRAG(kostometer_modem, seriellmodul, qtseriellmodul)
