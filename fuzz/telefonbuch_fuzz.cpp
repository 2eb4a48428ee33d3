// Any bytes as a phone book file: loading keeps the whole entries the file holds, up to
// what the count field can carry, and a save followed by a load gives the same store again.
#include "phonebook/telefonbuch.h"
#include "util/cp1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "fuzzverzeichnis.h"

namespace fs = std::filesystem;

namespace {

fs::path verzeichnis;  // set once in LLVMFuzzerInitialize

// Ends the process with abort, which libFuzzer reports as a crash along with the input that caused
// it.
void pruefen(bool bedingung, const char* was)
{
    if (!bedingung) {
        std::fprintf(stderr, "violated: %s\n", was);
        std::abort();
    }
}

void dateischreiben(const fs::path& datei, const uint8_t* daten, std::size_t groesse)
{
    // "wb" truncates, so nothing of a longer input from the run before stays behind the new bytes.
    std::FILE* f = std::fopen(datei.c_str(), "wb");
    pruefen(f != nullptr, "temp file can be created");
    pruefen(std::fwrite(daten, 1, groesse, f) == groesse, "temp file can be written");
    // Closing flushes the buffered bytes; the load that follows needs them in the file.
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    verzeichnis = fuzzverzeichnis("telefonbuch_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, std::size_t groesse)
{
    const fs::path ein = verzeichnis / "ein.CST";
    const fs::path aus = verzeichnis / "aus.CST";
    dateischreiben(ein, daten, groesse);

    Ttelefonbuch buch;
    pruefen(buch.buchladen(ein).ok(), "a regular file is read");
    std::size_t erwartet = 0;
    // The unsigned subtraction would wrap for inputs under 6 bytes, so these expect 0 entries. The
    // division drops an incomplete entry at the end.
    if (groesse >= 6)
        erwartet = std::min<std::size_t>((groesse - 6) / bucheintraggroesse,
                                         static_cast<std::size_t>(dateieintraege));
    pruefen(static_cast<std::size_t>(buch.anzahl()) == erwartet, "anzahl = whole entries the file holds");

    for (int p = 1; p <= buch.anzahl(); ++p) {
        const Tbucheintrag e = buch.eintrag(p);
        // Positions count from 1, so entry 1 starts at byte 6. The count check above keeps this
        // pointer inside the input.
        const uint8_t* roh = daten + 6 + (p - 1) * bucheintraggroesse;
        const bool platzhalter = roh[0] == 0 && roh[81] == 0;
        // A placeholder is checked by its remark alone, not against the input bytes.
        if (platzhalter)
            pruefen(e.bemerkung() == platzhalterbemerkung, "placeholder remark");
        else
            pruefen(std::equal(e.bytes.begin(), e.bytes.end(), roh), "entry kept byte for byte");
        pruefen(zeichenzahl(e.nummer()) <= 80 && zeichenzahl(e.bemerkung()) <= 80 && utf8gueltig(e.nummer()) && utf8gueltig(e.bemerkung()), "texts of 80 characters at most, UTF-8");
        pruefen(!e.anzeigetext().empty(), "every entry is shown under a text");
        // Entries may share a text: if 2 and 5 do, a result of 5 passes for both, while 2 fails at
        // p = 5. A miss becomes 0 and fails for every p.
        pruefen(buch.eintragsuchen(e.anzeigetext()).value_or(0) >= p, "an entry is found under its text");
    }

    pruefen(buch.buchspeichern(aus).ok(), "save succeeds");
    pruefen(fs::file_size(aus) == 6 + buch.anzahl() * bucheintraggroesse, "file size");
    Ttelefonbuch wieder;
    pruefen(wieder.buchladen(aus).ok(), "the saved file is read");
    pruefen(wieder.anzahl() == buch.anzahl(), "same count after a round trip");
    for (int p = 1; p <= buch.anzahl(); ++p)
        pruefen(wieder.eintrag(p).bytes == buch.eintrag(p).bytes, "same entries after a round trip");

    // Deleting and appending keep the count within what the file's count can carry.
    if (groesse > 0 && buch.anzahl() > 0) {
        // The last input byte picks the entry: 7 with 3 entries gives 1 + 7 % 3 = 2.
        const int position = 1 + daten[groesse - 1] % buch.anzahl();
        const Tbucheintrag letzter = buch.eintrag(buch.anzahl());
        buch.eintragloeschen(position);
        pruefen(buch.anzahl() == wieder.anzahl() - 1, "delete lowers the count");
        // wieder still has the count before the deletion; if the last entry itself was deleted,
        // nothing moved up.
        if (position < wieder.anzahl())
            pruefen(buch.eintrag(buch.anzahl()).bytes == letzter.bytes, "the rest moves forward");
        buch.eintraganhaengen(letzter);
        buch.eintraganhaengen(letzter);
        // One deletion and two appends add one entry, unless the book was full: then the second
        // append must change nothing.
        pruefen(buch.anzahl() == std::min(wieder.anzahl() + 1, dateieintraege), "append stops at the count's limit");
    }
    return 0;
}
