// The modem module's entry: the port on a descriptor of its own behind the program's port.
#include "platform/serielleleitung.h"

extern "C" __attribute__((visibility("default"))) Tserielleleitung* kostometer_modem(int schnittstelle,
                                                                                   Tleitungsmelder* melder)
{
    if (schnittstelle != seriellschnittstelle || !melder)
        return nullptr;
    return qtserielleleitung(std::move(*melder)).release();
}
