// The call session: one start moment, the call states, Start, Stop and the timer's tick,
// the elapsed time and the cost under a phone book entry's tariff. No Qt; the windows
// and the command line drive it and show what it says.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tariff/nummertarif.h"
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
    std::string kostentext;  // the cost last shown; empty when unknown
    bool modem = false;      // the watch started it
    int64_t laenge = 0;      // hundredths of a second, by the monotonic clock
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
    // is not logged. tarif: the chosen entry's tariff, nullopt when none is chosen.
    // vorher: the call began that many hundredths before jetzt (one that a softphone or
    // a modem reports as running already); 0 to 24 hours, anything else counts as 0.
    void starten(const Tmoment& jetzt, std::optional<Tnummertarif> tarif, int64_t vorher = 0);
    // Stop; nullopt when no call runs. The call's record, for the log.
    std::optional<Tgespraechsende> stoppen(const Tmoment& jetzt);

    // The timer's tick with the carrier state (false when the watch is off). Only the
    // first instance lets the carrier start and stop calls. A start here begins the call
    // with the entry tariff given, vorher hundredths back as at starten; a stop leaves
    // its record in ende.
    Tticken ticken(const Tmoment& jetzt, bool traeger, bool ersteinstanz,
                   std::optional<Tnummertarif> tarif, std::optional<Tgespraechsende>& ende, int64_t vorher = 0);

    // The remote control is one more carrier, held by the commands instead of a line:
    // a remote start raises it and a remote stop lowers it, and every tick takes it
    // together with the line's carrier. So a remote start leads where the line's carrier
    // leads (Idle: "running, started by the watch", red lamp, logged with the MODEM mark;
    // after the user's Stop of a watch call: the same, as the user's Start would), the
    // tick does not stop such a call while the remote carrier stands, and a remote stop
    // ends it as the loss of the carrier does (back to Idle). A remote start while the
    // user's own call runs leaves that call alone; a remote stop ends any running call.
    Tfernwirkung fernstarten(const Tmoment& jetzt, std::optional<Tnummertarif> tarif);
    Tfernwirkung fernstoppen(const Tmoment& jetzt, std::optional<Tgespraechsende>& ende);
    bool ferntraeger() const { return ferntraeger_; }

    // The chosen entry changed while no call runs, or at Start.
    void eintragsetzen(std::optional<Tnummertarif> tarif) { tarif_ = std::move(tarif); }
    const std::optional<Tnummertarif>& eintragstarif() const { return tarif_; }

    const Tzeitpunkt& startmoment() const { return start_; }
    // The call's length in hundredths by the monotonic clock: never negative, and untouched
    // when the wall clock is set back or forward during the call.
    int64_t laenge(const Tmoment& jetzt) const;
    // Seconds of the running call; whole days drop out, as the duration field shows it
    // ("0:00" again after 24 hours).
    int32_t dauersekunden(const Tmoment& jetzt) const;
    // The duration field's text: minutes, then ":" and the seconds, "0:09", "75:03".
    std::string dauertext(const Tmoment& jetzt) const;
    // The call's length in hundredths, whole days counted, held to 32 bits.
    int32_t laufhundertstel(const Tmoment& jetzt) const;
    // The running call's cost under the entry's tariff; nullopt without a running call
    // or without an entry.
    std::optional<Tnummerkosten> eintragskosten(const Tmoment& jetzt) const;
    // What the display shows under the entry's tariff: the running call's cost, or with no
    // call what a call of the typed minutes would cost from now; nullopt without an entry.
    std::optional<Tnummerkosten> eintragskosten(const Tmoment& jetzt, double getippteminuten) const;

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
    std::optional<Tnummertarif> tarif_;
    std::string kostentext_;
    std::string altkosten_;
};

// The hundredths of a typed duration in minutes, as the entry's preview charges it:
// negative as 0, held to 32 bits.
int32_t getipptehundertstel(double minuten);
// What a call of a typed number of minutes from a moment costs under a tariff: the one
// preview of an entry's cost, for the window and the command line alike.
Tnummerkosten vorschaukosten(const Tzeitpunkt& ab, double minuten, const Tnummertarif& tarif);

// The duration text of a number of seconds: "0:00", "0:09", "12:34", "0:0-9".
std::string dauertext(int32_t sekunden);
// The seconds the duration field shows for a length in hundredths: rounded, whole days
// dropped.
int32_t angezeigtesekunden(int64_t laenge);
