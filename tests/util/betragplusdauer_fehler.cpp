// Not a test program: a snippet that tests/nichtuebersetzbar.cmake compiles. An amount
// plus a length must not compile.
#include "util/groessen.h"

int main()
{
    const Tbetrag preis{1200};
    const Tdauer takt{9000};
#ifdef FEHLER
    const auto summe = preis + takt;  // FEHLER
#else
    const auto summe = preis + preis;
#endif
    return summe > Tbetrag{} && takt > Tdauer{} ? 0 : 1;
}
