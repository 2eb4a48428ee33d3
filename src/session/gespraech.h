// The call session: one start moment, the call states, Start, Stop and the timer's tick,
// the elapsed time and the cost under the tariff the call is charged by. No Qt; the windows
// and the command line drive it and show what it says.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tariff/tarif.h"
#include "util/groessen.h"
#include "util/kalender.h"
#include "util/uhr.h"

// The call states. After the user has stopped a call that the watch started, the watch
// starts no further call, and the user's next call is taken for a watch call.
enum class Tzustand : uint8_t {
    frei,              // idle: green lamp, grey "Verbindung"
    nutzergespraech,   // running, started by the user
    waechtergespraech, // running, started by the carrier-detect watch: red lamp
    freinachwaechter,  // idle after the user's Stop of a watch call: red lamp
};

// What a tick did besides measuring.
enum class Tticken : uint8_t { nichts, gestartet, gestoppt };

// What a remote command (kostometer --start, --stop) did.
enum class Tfernwirkung : uint8_t {
    nichts,       // a stop with no call running
    gestartet,    // a watch call began
    laeuftschon,  // a call was running already and goes on
    gestoppt,     // the running call ended; its record is in ende
};

// A finished call, as the log takes it. The end is the start moment plus the call's
// measured length, so a wall clock set back or forward during the call changes neither
// its logged length nor the month file it goes to.
struct Tgespraechsende {
    Tzeitpunkt start;
    Tzeitpunkt ende;
    std::optional<Tbetrag> kosten;  // the whole call under its tariff; none when unknown
    std::optional<Ttarif> tarif;    // what charged it; none when nothing did
    bool modem = false;             // the watch started it
    Tdauer laenge;                  // by the monotonic clock
};

// The longest cost text kept, as shown in the cost field.
constexpr std::size_t kostentextlaenge = 10;

class Tgespraech {
public:
    Tzustand zustand() const;
    bool laeuft() const { return laeuft_; }
    bool modemgespraech() const { return modemgespraech_; }
    bool traeger() const { return traeger_; }

    // The user's Start (button, menu, remote): a running call begins anew from jetzt and
    // is not logged. tarif: what the call is charged by (the chosen entry's tariff or the
    // chosen cell's zone), nullopt when nothing is chosen. vorher: the call began that
    // many hundredths before jetzt (one that a softphone or a modem reports as running
    // already); 0 to 24 hours, anything else counts as 0.
    void starten(const Tmoment& jetzt, std::optional<Ttarif> tarif, int64_t vorher = 0);
    // Stop; nullopt when no call runs. The call's record, for the log.
    std::optional<Tgespraechsende> stoppen(const Tmoment& jetzt);

    // The timer's tick with the carrier state (false when the watch is off). Only the
    // first instance lets the carrier start and stop calls. A start here begins the call
    // with the tariff given, vorher hundredths back as at starten; a stop leaves its
    // record in ende.
    Tticken ticken(const Tmoment& jetzt, bool traeger, bool ersteinstanz,
                   std::optional<Ttarif> tarif, std::optional<Tgespraechsende>& ende, int64_t vorher = 0);

    // The remote control is one more carrier, held by the commands instead of a line:
    // a remote start raises it and a remote stop lowers it, and every tick takes it
    // together with the line's carrier. So a remote start leads where the line's carrier
    // leads (Idle: "running, started by the watch", red lamp, logged with the MODEM mark;
    // after the user's Stop of a watch call: the same, as the user's Start would), the
    // tick does not stop such a call while the remote carrier stands, and a remote stop
    // ends it as the loss of the carrier does (back to Idle). A remote start while the
    // user's own call runs leaves that call alone; a remote stop ends any running call.
    Tfernwirkung fernstarten(const Tmoment& jetzt, std::optional<Ttarif> tarif);
    Tfernwirkung fernstoppen(const Tmoment& jetzt, std::optional<Tgespraechsende>& ende);
    bool ferntraeger() const { return ferntraeger_; }

    // The choice changed: a running call is charged by the new tariff from its start.
    void tarifsetzen(std::optional<Ttarif> tarif) { tarif_ = std::move(tarif); }
    const std::optional<Ttarif>& tarif() const { return tarif_; }
    // The entry's tariff when the call goes by one; nullopt otherwise.
    std::optional<Tnummertarif> eintragstarif() const;

    const Tzeitpunkt& startmoment() const { return start_; }
    // The call's length by the monotonic clock: never negative, and untouched when the
    // wall clock is set back or forward during the call.
    Tdauer laenge(const Tmoment& jetzt) const;
    // Seconds of the running call; whole days drop out, as the duration field shows it
    // ("0:00" again after 24 hours).
    int32_t dauersekunden(const Tmoment& jetzt) const;
    // The duration field's text: minutes, then ":" and the seconds, "0:09", "75:03".
    std::string dauertext(const Tmoment& jetzt) const;
    // The running call's cost so far under its tariff; nullopt without a running call or
    // without a tariff.
    std::optional<Tkosten> kosten(const Tmoment& jetzt) const;

    // The cost now shown, cut to 10 characters; true when it differs from the cost at
    // the last unit sound, which it then becomes (the sound is due).
    bool kostenmelden(const std::string& text);
    const std::string& kostentext() const { return kostentext_; }

private:
    bool laeuft_ = false;
    bool modemgespraech_ = false;
    bool traeger_ = false;
    bool ferntraeger_ = false;
    Tzeitpunkt start_{};
    int64_t startlauf_ = 0;
    std::optional<Ttarif> tarif_;
    std::string kostentext_;
    std::string altkosten_;
};

// What a call of a length (by the monotonic clock) from its start costs
// under its tariff: under an entry's tariff every hundredth counts, as its walk counts
// them; under any other the whole seconds that the call's log line and the duration
// field show (whole days counted), so that the line's duration and its cost agree.
Tkosten gespraechskosten(const Ttarif& tarif, const Tzeitpunkt& start, Tdauer laenge);

// The duration text of a number of seconds: "0:00", "0:09", "12:34", "0:0-9".
std::string dauertext(int32_t sekunden);
// The seconds the duration field shows for a length: rounded, whole days dropped.
int32_t angezeigtesekunden(Tdauer laenge);
