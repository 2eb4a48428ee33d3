// The program's port: the modem module, loaded at the first dial-out.
#include "platform/serielleleitung.h"

Twert<std::shared_ptr<Tserielleleitung>> serielleleitung(Tleitungsmelder melder)
{
    const Twert<Tseriellmodul*> modul = modulladen(seriellmodul);
    if (!modul)
        return modul.ergebnis();
    return std::shared_ptr<Tserielleleitung>((*modul)->leitung(std::move(melder)));
}
