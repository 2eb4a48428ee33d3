// The program's port: the modem module, loaded at the first dial-out.
#include "platform/modul.h"
#include "platform/serielleleitung.h"

Twert<std::shared_ptr<Tserielleleitung>> serielleleitung(Tleitungsmelder melder)
{
    const Tmoduleintrag e = moduleintrag(seriellmoduldatei, serielleintrag);
    if (!e.adresse)
        return e.ergebnis;
    Tserielleleitung* leitung = reinterpret_cast<Tseriellmoduleintrag>(e.adresse)(seriellschnittstelle, &melder);
    if (!leitung)
        return Twert<std::shared_ptr<Tserielleleitung>>::fehler(
            "Die Programmdatei " + std::string(seriellmoduldatei) + " passt nicht zu diesem Programm.");
    return std::shared_ptr<Tserielleleitung>(leitung);
}
