// Not a test program: a snippet that tests/nichtuebersetzbar.cmake compiles. A value
// that may be a failure instead must not be dropped.
#include <string>

#include "util/ergebnis.h"

Twert<std::string> lesen()
{
    return Twert<std::string>::fehler("Keine Berechtigung");
}

int main()
{
#ifdef FEHLER
    lesen();  // FEHLER
    return 0;
#else
    const Twert<std::string> gelesen = lesen();
    return gelesen ? 0 : 1;
#endif
}
