// The entry of the sound module: the Qt Multimedia output behind the program's loader.
#include "platform/modulton.h"
#include "platform/ton.h"
#include <type_traits>

extern "C" __attribute__((visibility("default"))) Ttonausgabe* kostometer_ton(int schnittstelle,
                                                                             const char* programmverzeichnis,
                                                                             const char* tonverzeichnis)
{
    if (schnittstelle != tonschnittstelle)
        return nullptr;
    return new Tqtton(programmverzeichnis, tonverzeichnis);
}

static_assert(std::is_same_v<decltype(&kostometer_ton), Ttoneintrag>);
