// The user's settings as one record: the section "Fenwo Kostometer" of WIN.INI, read
// once at start and written once, all keys in one replacement of the file.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "util/ergebnis.h"
#include "util/groessen.h"

// How calls are recognised ("Gespräche erkennen über"), one way or several: the
// carrier watch, the softphone baresip, ModemManager, oFono.
struct Tanrufquellenwahl {
    bool traeger = true;
    bool baresip = false;
    bool modemmanager = false;
    bool ofono = false;
    bool operator==(const Tanrufquellenwahl&) const = default;
};
// The stored list "traeger,baresip,modemmanager,ofono": words without regard to case and
// blanks; unknown words are left out, and a list without a known word is the carrier
// watch alone, as before.
Tanrufquellenwahl anrufquellenlesen(std::string_view text);
std::string anrufquellentext(const Tanrufquellenwahl& wahl);

// How the modem dials and which port it is on; the modem dialog edits these.
struct Tmodemwerte {
    int modeman = 0;                 // 0 "keins", 1 to 4 COM1 to COM4
    bool nurwindowsports = true;     // ask the serial driver, not the kernel's line states
    std::string wahlverfahren = "ATDT";  // "ATDT", "ATDP" or the own prefix (at most 20 on write)
    std::string vordernummer;
    std::string nachdernummer;
    bool wahlwiederholung = false;
    int wahlintervall = 30;          // seconds
    std::string modeminit;
    std::string modemhangup = "ath0^m";
    // A serial device other than COM1 to COM4 (a path, the /dev/serial/by-id link where
    // there is one); empty for the port of modeman, which older profiles keep using.
    std::string geraet;
    // A network interface (ppp0, wwan0) whose state is the connection; it goes before the
    // device and the port. Empty for none.
    std::string netzschnittstelle;
    Tanrufquellenwahl anrufquellen;
    // The control address of the softphone baresip (its ctrl_tcp), "host:port".
    std::string softphone = "127.0.0.1:4444";
    // Calls that come in are metered too; else only those that go out.
    bool eingehend = false;
    bool operator==(const Tmodemwerte&) const = default;
};

struct Teinstellungen {
    bool protokoll = true;             // on at a first start, so the first call is logged
    bool ueberwachung = false;
    std::string letztezeit = "00:00";  // the duration field's text
    std::string letztenummer;          // display text of the chosen entry; empty for none
    Tmodemwerte modem;
    bool traymeldung = true;           // a tray message with duration and cost at a call's end
    int letztezelle = 0;               // the grid cell chosen last: column × 10 + row; 0 none
    bool ton = true;                   // the unit sound
    Tbetrag monatsgrenze;              // a month's calls; 0 for no limit
    std::string wochendauer = "5:00";  // the week map's duration, its own
    // The folder a save dialog offered last, per kind of file; empty for the documents folder.
    std::string ordnercsv, ordnerhtml, ordnerpdf, ordnerpng;
    std::string anbieter;              // the provider chosen, by its name; empty for the Telekom
    bool operator==(const Teinstellungen&) const = default;
};

// Texts are UTF-8; the file holds them in Windows-1252. A missing file, section or key
// gives the defaults above.
Teinstellungen einstellungenlesen(const std::filesystem::path& profildatei);
// Every key in one replacement of the file, every other line kept; on failure the file
// stays byte for byte as it was and the result says why.
Tergebnis einstellungenschreiben(const std::filesystem::path& profildatei, const Teinstellungen& e);
