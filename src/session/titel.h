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

// dauer and kosten as shown (kosten empty for none); a running call stands before the name.
// neugestartet: the call was begun anew a moment ago, and says so.
Ttiteltexte titeltexte(bool ersteinstanz, bool laeuft, const std::string& dauer, const std::string& kosten,
                       bool neugestartet = false);

// "Gespräch beendet: 1:20, Kosten 0.12 DM", and whether the log did not take it.
std::string gespraechsendemeldung(const std::string& dauer, const std::string& kosten, bool protokolliert);
// A Start during a call: "Gespräch neu gestartet: die 0:30 davor (Kosten 0.12 DM) sind
// nicht protokolliert", with the duration and cost shown before it.
std::string neustartmeldung(const std::string& dauer, const std::string& kosten);
