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

// A finished call, as the log takes it.
struct Tgespraechsende {
    Tzeitpunkt start;
    Tzeitpunkt ende;
    std::string kostentext;  // the cost last shown; empty when unknown
    bool modem = false;      // the watch started it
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
    void starten(const Tzeitpunkt& jetzt, std::optional<Tnummertarif> tarif);
    // Stop; nullopt when no call runs. The call's record, for the log.
    std::optional<Tgespraechsende> stoppen(const Tzeitpunkt& jetzt);

    // The timer's tick with the carrier state (false when the watch is off). Only the
    // first instance lets the carrier start and stop calls. A start here begins the call
    // with the entry tariff given; a stop leaves its record in ende.
    Tticken ticken(const Tzeitpunkt& jetzt, bool traeger, bool ersteinstanz,
                   std::optional<Tnummertarif> tarif, std::optional<Tgespraechsende>& ende);

    // The chosen entry changed while no call runs, or at Start.
    void eintragsetzen(std::optional<Tnummertarif> tarif) { tarif_ = std::move(tarif); }
    const std::optional<Tnummertarif>& eintragstarif() const { return tarif_; }

    const Tzeitpunkt& startmoment() const { return start_; }
    // Seconds of the running call by the clock; whole days drop out, as the duration
    // field shows it ("0:00" again after 24 hours). Negative when the clock went back.
    int32_t dauersekunden(const Tzeitpunkt& jetzt) const;
    // The duration field's text: minutes, then ":" and the seconds, "0:09", "75:03".
    std::string dauertext(const Tzeitpunkt& jetzt) const;
    // Hundredths of a second by the whole seconds of the clock, whole days counted.
    int32_t laufhundertstel(const Tzeitpunkt& jetzt) const;
    // The running call's cost under the entry's tariff; nullopt without a running call
    // or without an entry.
    std::optional<Tnummerkosten> eintragskosten(const Tzeitpunkt& jetzt) const;

    // The cost now shown, cut to 10 characters; true when it differs from the cost at
    // the last unit sound, which it then becomes (the sound is due).
    bool kostenmelden(const std::string& text);
    const std::string& kostentext() const { return kostentext_; }

private:
    bool laeuft_ = false;
    bool modemgespraech_ = false;
    bool traeger_ = false;
    Tzeitpunkt start_{};
    std::optional<Tnummertarif> tarif_;
    std::string kostentext_;
    std::string altkosten_;
};

// The duration text of a number of seconds: "0:00", "0:09", "12:34", "0:0-9".
std::string dauertext(int32_t sekunden);
