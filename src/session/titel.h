// The texts that name the meter outside its window: the window's title, the tray's
// tooltip and the tray's message at a call's end. A further meter (one started while
// another runs) says that it meters without the modem watch, so two are never mistaken.
#pragma once
#include <string>

extern const char* const programmtitel;  // "Kostometer  V2.1"

struct Ttiteltexte {
    std::string fenster;  // UTF-8
    std::string tray;
};

// dauer and kosten as shown (kosten empty for none); a running call stands before the
// name, then what the meter does besides (zustand: dialling, the month's limit passed;
// UTF-8, empty for nothing).
Ttiteltexte titeltexte(bool ersteinstanz, bool laeuft, const std::string& dauer, const std::string& kosten,
                       const std::string& zustand = {});

// The dial-out as the window's status line, its title, the tray and --status name it:
// "Oma · Besetzt – neuer Versuch in 28 s"; eintrag and zustand UTF-8.
std::string wahlstandtext(const std::string& eintrag, const std::string& zustand);

// "Gespräch beendet: 1:20, Kosten 0.12 DM", and whether the log did not take it.
std::string gespraechsendemeldung(const std::string& dauer, const std::string& kosten, bool protokolliert);
// A Start during a call: "Gespräch neu gestartet: die 0:30 davor (Kosten 0.12 DM) sind
// nicht protokolliert", with the duration and cost shown before it.
std::string neustartmeldung(const std::string& dauer, const std::string& kosten);
