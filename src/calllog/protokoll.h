// The call log: one Windows-1252 text file per month with a running monthly total.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "calllog/protokollzeile.h"
#include "util/ergebnis.h"
#include "util/groessen.h"
#include "util/uhr.h"

// Name of the month file of a moment, UTF-8 as it lies on disk: "März.96".
std::string monatsdatei(const Tzeitpunkt& z);

// The previous total read back from the last line of a month file (its bytes,
// without the line end): the total of the line's record; 0 for the heading or any
// line that is no entry.
Tbetrag vorsummelesen(std::string_view letztezeile);
// The previous total of a whole month file's bytes: the total of the last line
// that is an entry, 0 when none is.
Tbetrag vorsummeausinhalt(std::string_view inhalt);

struct Tprotokolleintrag {
    Tzeitpunkt start;         // the start moment, as recorded at Start
    Tdauer laenge;            // the call's length, by the monotonic clock
    std::optional<Tbetrag> kosten;  // the call's cost; none when unknown ("unb.")
    bool modem = false;       // the carrier-detect watch started the call
    std::string eintrag;      // "remark (number)", the number, the zone, or empty
};

// The call's record on a previous total. Begin, end and duration come from one pair
// of whole seconds: the begin is the start moment cut to its second, the duration the
// length rounded to the second, and the end the begin plus the duration, so that the
// three columns always agree. The date is the end's.
Tanruf protokollsatz(const Tprotokolleintrag& e, Tbetrag vorsumme);
// The moment the call ends, as its record has it: the month file's month.
Tzeitpunkt protokollende(const Tprotokolleintrag& e);

// Whether the entry was written, or why not; what was written or would have been.
struct [[nodiscard]] Tprotokollergebnis {
    Tergebnis ergebnis;
    std::filesystem::path datei;  // the month file written or refused
    std::string zeile;   // the entry line (as it reads back), also when it could not be written
    Tbetrag vorher;      // the month's total before the entry
    Tbetrag nachher;     // and with it, as written
};

// Appends the call to its month file in verzeichnis, creating the file with its
// heading; an existing file that cannot be appended to is left as it is, and the
// result says why.
Tprotokollergebnis protokollschreiben(const std::filesystem::path& verzeichnis,
                                     const Tprotokolleintrag& e);
