// The entry of the windows module: the analysis and the printout behind the program's
// loader (ui/zusatzlader.cpp).
#include "ui/zusatz.h"
#include <type_traits>

extern "C" __attribute__((visibility("default"))) Tzusatzfenster* kostometer_fenster(int schnittstelle)
{
    static Tzusatz zusatz;
    return schnittstelle == zusatzschnittstelle ? &zusatz : nullptr;
}
static_assert(std::is_same_v<decltype(&kostometer_fenster), Tzusatzeintrag>);
