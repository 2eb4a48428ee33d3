// One line of a month file and the record it stands for: the one reader and the one
// writer of an entry line, used by the log writing, the month's total, the viewer, the
// analysis, the export and the re-rating.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "util/groessen.h"
#include "util/kalender.h"

extern const char* const protokollkopf;  // the heading line, 57 characters

// Month names for monat 1 (January) to 12; empty text for any other.
std::string langermonatsname(int monat);  // "März"
std::string kurzermonatsname(int monat);  // "Mär"

// One logged call as its entry line holds it. Kept small: a month file may hold close
// to a million of them.
struct Tanruf {
    int16_t tag = 1, monat = 1, jahr = 1996;  // the date on which the call ended
    bool kostenbekannt = false;  // false for "unb."
    bool modem = false;          // the carrier-detect watch started the call
    int32_t beginn = 0;          // second of the day of the start
    int32_t ende = 0;            // second of the day of the stop
    int32_t dauer = 0;           // seconds; whole days are not in the file
    Tbetrag kosten;              // 0 when unknown
    Tbetrag gesamt;              // the month's running total after this call
    std::string eintrag;         // empty when no entry was chosen
    bool operator==(const Tanruf&) const = default;
};

// The day on which the call started: the day of its end, or the day before when it
// began later on the clock than it ended (a call over midnight).
Tagnummer anrufstarttag(const Tanruf& a);

// True for the heading line that starts every month file.
bool istkopfzeile(std::string_view zeile);

// An entry line (without its line end, in Windows-1252 as the file holds it) into a
// record whose texts are UTF-8; false when any of the six fixed
// fields does not read, and the record is then unchanged. Fields stand between runs of
// blanks; the date may hold its month as digits and the amounts a point or a comma, as
// a hand-edited file may. A cost that is not "unb." and begins like a number is read
// as the log writer added it to the total ("12,--" is 12).
bool anruflesen(std::string_view zeile, Tanruf& anruf);

// The record as its entry line in Windows-1252, without the line end (a character that
// Windows-1252 lacks written as '?'): the fixed columns of the file,
// the cost padded to four characters ("unb." when unknown), the total, the mark
// "   MODEM" and the entry, whose control characters become blanks.
std::string anrufzeile(const Tanruf& anruf);

// A call by another provider names it in the entry field, after the entry (or the zone of
// a call without one): "Oma (0301234) über 01019 Tele Blau", "Fern über Tele Rot".
std::string anbietereintrag(const std::string& eintrag, const std::string& anbieter);
// The entry field's two parts; anbieter is empty for a call without a provider. The field
// is split at its last " über " that follows a whole entry text (one ending in its
// number's ")", a zone's name, or a number alone), so a remark "Geld über alles" stays.
struct Teintragsteile {
    std::string_view eintrag;
    std::string_view anbieter;
};
Teintragsteile eintragsteile(std::string_view feld);

// An amount with a point or a comma, an optional minus and no other character.
bool betraglesen(std::string_view text, Tbetrag& betrag);
