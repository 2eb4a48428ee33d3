// Not a test program: a snippet that tests/nichtuebersetzbar.cmake compiles. A result
// that says whether a save failed must not be dropped.
#include "util/ergebnis.h"

Tergebnis speichern()
{
    return Tergebnis::fehler("Kein Speicherplatz auf dem Ger\u00e4t");
}

int main()
{
#ifdef FEHLER
    speichern();  // FEHLER
    return 0;
#else
    const Tergebnis e = speichern();
    return e ? 0 : 1;
#endif
}
