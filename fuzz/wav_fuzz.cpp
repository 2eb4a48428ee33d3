// The sound output's WAV reader on a file of any content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse)
{
    const std::string_view datei(reinterpret_cast<const char*>(daten), groesse);
    const auto w = wavlesen(datei);
    // What it plays lies within the file and is made of whole frames.
    if (w && (w->laenge == 0 || w->anfang > groesse || w->laenge > groesse - w->anfang ||
              w->laenge % (std::size_t(w->kanaele) * std::size_t(w->bits / 8)) != 0))
        __builtin_trap();
    return 0;
}
