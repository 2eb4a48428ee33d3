// The remote control's messages: one line of request, one line of reply, each at
// most fernzeilengrenze bytes with its line end. Requests "START [entry text]", "STOP",
// "STATUS", "WAEHLEN <entry remark or number>", "WAEHLUEBER <provider>;<entry>" (dialled
// through the provider, which the meter chooses, "Telekom" for none); replies "OK <state> <duration> [<cost>]",
// to WAEHLEN and while the modem dials "OK WAEHLT <entry> · <dial-out state>", or
// "FEHLER <reason>". Texts on the
// wire are UTF-8; the entry text is one that Windows-1252 can hold, as the phone book.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/ergebnis.h"

constexpr std::size_t fernzeilengrenze = 512;

enum class Tfernart { start, stopp, status, waehlen };

struct Tfernanfrage {
    Tfernart art = Tfernart::status;
    std::string eintrag;  // START: the phone book text, UTF-8, empty for the grid's choice; WAEHLEN: never empty
    std::string anbieter; // WAEHLEN: the provider's name, UTF-8 without ';'; empty for the meter's choice
    bool operator==(const Tfernanfrage&) const = default;
};

// One request line without its "\n" (a "\r" before it is allowed), or why it is none
// (UTF-8). The command word is matched without case.
Twert<Tfernanfrage> fernanfragelesen(std::string_view zeile);
// The request line with its "\n"; an entry that makes the line too long, or holds a
// line break, is refused.
Twert<std::string> fernanfragetext(const Tfernanfrage& anfrage);

// The duration of the status when no call has run since the meter started.
constexpr const char* keingespraech = "-";

struct Tfernstatus {
    bool laeuft = false;   // a call runs
    bool modem = false;    // the watch or the remote control started it (or the last one)
    std::string dauer;     // the duration: "1:05", "0:0-9"; keingespraech when none ran
    std::string kosten;    // the cost field: "0.36"; empty when none is shown
    bool operator==(const Tfernstatus&) const = default;
};

// "OK LAEUFT MODEM 1:05 0.36\n", "OK FREI NUTZER 0:00\n"; characters of the duration or
// cost other than printable ASCII without blanks become '?'.
std::string fernantworttext(const Tfernstatus& status);
// "OK WAEHLT Oma · Wählt 0301234…\n": the dial-out, its entry and its state; cut and
// blanked as a reason is.
std::string fernwahltext(const std::string& zustand);
// "FEHLER <grund>\n", cut to the line limit at a character boundary, line breaks blanked.
std::string fernfehlertext(const std::string& grund);
// One reply line without its "\n": the status, or the meter's reason ("FEHLER ...") or
// why the line is none.
Twert<Tfernstatus> fernantwortlesen(std::string_view zeile);
// The dial-out's state of a reply line "OK WAEHLT ..." (without its "\n"); nullopt for
// any other line.
std::optional<std::string> fernwahllesen(std::string_view zeile);

// The status as the command line prints it, one line in German with its "\n".
std::string fernstatusmeldung(const Tfernstatus& status);
