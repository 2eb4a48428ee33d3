// Not a test program: a snippet that tests/nichtuebersetzbar.cmake compiles. A band
// where a zone is wanted, and a zone where a band is, must not compile.
#include "tariff/tarif.h"

int main()
{
#ifdef FEHLER
    const Tbandzone zelle{Ttarifzone::city, Ttarifzeit::freizeit};  // FEHLER
#else
    const Tbandzone zelle{Ttarifzeit::freizeit, Ttarifzone::city};
#endif
    return tariftakt(zelle.band, zelle.zone).has_value() ? 0 : 1;
}
