// Not a test program: a snippet that tests/nichtuebersetzbar.cmake compiles. The unit
// length of a zone and a band given the wrong way round must not compile.
#include "tariff/tariftabellen.h"

int main()
{
#ifdef FEHLER
    const auto takt = tariftakt(Ttarifzone::r200, Ttarifzeit::vormittag);  // FEHLER
#else
    const auto takt = tariftakt(Ttarifzeit::vormittag, Ttarifzone::r200);
#endif
    return takt ? 0 : 1;
}
