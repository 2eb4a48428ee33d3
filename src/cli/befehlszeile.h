// The command line: which job the program is asked for, and the jobs that need no
// window (the cost of a call, the comparison grid, an export, the remote control of the
// running meter). Each job gives its output and exit code; main() prints them.
#pragma once
#include "util/ergebnis.h"
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pfade.h"
#include "tariff/tariftabellen.h"
#include "util/groessen.h"
#include "util/uhr.h"

enum class Tauftrag {
    fenster, hilfe, version, kosten, exportieren, start, stopp, status, woche, billigste, waehlen,
    anbieterliste, anbietereinlesen,
};
enum class Tformat { keins, csv, html };

struct Tbefehl {
    Tauftrag auftrag = Tauftrag::fenster;
    std::filesystem::path datenordner;    // --datenordner; empty for the usual folder
    std::string dauer;                    // --kosten, --woche, --billigste
    std::string zone, tarif;              // --zone, --tarif: names or numbers
    std::optional<std::string> eintrag;   // --eintrag, UTF-8; --waehlen's entry
    std::optional<std::string> zeitpunkt; // --zeitpunkt "JJJJ-MM-TT hh:mm"
    std::string monat;                    // --export MONAT
    std::optional<std::string> jahr;      // --export --jahr JJJJ
    Tformat format = Tformat::keins;      // --csv, --html
    std::optional<std::string> ab;        // --woche --ab JJJJ-MM-TT
    bool halbstunden = false;             // --woche --halbstunden
    std::optional<std::string> anbieter;  // --anbieter NAME with --kosten or --waehlen, UTF-8
    std::optional<std::string> ziel;      // --ziel ZIEL: a zone's name or a number
    std::filesystem::path preisliste;     // --anbieter-einlesen DATEI
    std::vector<std::string> qtargumente; // the window's arguments for Qt, in their order
};

// The arguments after the program name, or why they are none (UTF-8, German). For the
// window, arguments that do not begin with "--" are Qt's (-platform xcb, -style fusion);
// every "--" option must be ours. "--name=value" and "--name value" are the same.
Twert<Tbefehl> befehlszeilelesen(const std::vector<std::string>& argumente);

// Exit codes: done, a file or the meter failed, the command line was wrong.
constexpr int endeok = 0;
constexpr int endefehler = 1;
constexpr int endegebrauch = 2;

struct Tauftragsergebnis {
    std::string ausgabe;  // for stdout
    std::string fehler;   // for stderr
    int code = endeok;
};

// Why a step of a job failed: the command line was wrong, or a file or the meter failed.
enum class Tauftragsfehler { fehler, gebrauch };

std::string gebrauchstext();
// The reason, then the usage, on stderr; code 2.
Tauftragsergebnis gebrauchsfehler(const std::string& grund);
// The job's end for a failed step: gebrauchsfehler for Tauftragsfehler::gebrauch, else
// fehlerergebnis.
Tauftragsergebnis auftragsfehler(const Tergebnis& e);
Tauftragsergebnis hilfeauftrag();
Tauftragsergebnis versionsauftrag(const std::string& version);

// --kosten: with a zone and a band the cost of a call of that length; with an entry of
// the phone book the cost under its tariff, from that moment; otherwise the whole grid
// with "-->" at the bands in force. jetzt stands for the moment when none is given.
Tauftragsergebnis kostenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt);

// --export: a month's or a year's month files of the data folder as CSV or HTML, the
// bytes the log viewer's export writes. A month is "JJJJ-MM" (all its files) or the
// name of one month file ("März.96"); jetzt tells the century of a two-digit year.
// With ausgabe the bytes go there month by month as they are made, and the result
// holds none of them.
Tauftragsergebnis exportauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt,
                                const std::function<void(std::string_view)>& ausgabe = {});

// --start, --stop, --status, --waehlen against the running meter's socket. When --start
// finds no meter, meterstarten() starts one and the request is retried for wartezeit ms;
// the others need a meter that runs.
Tauftragsergebnis fernauftrag(const Tbefehl& befehl, const std::function<Tergebnis()>& meterstarten,
                              int wartezeit = 10000);

// Whether the window has a screen to open on: the platform Qt will use (its -platform
// argument, else QT_QPA_PLATFORM, else the desktop's own) finds its display. Fails with
// the reason for stderr, in German, with the jobs that need no display, when it does not.
// The variables are given as read (nullptr for unset).
Tergebnis anzeigepruefen(const std::vector<std::string>& qtargumente, const char* qtplattform, const char* display,
                         const char* wayland);
// The same for the window of this process's environment.
Tergebnis anzeigepruefen(const std::vector<std::string>& qtargumente);

// The places of a job without a window. Nothing is made: the jobs that only read
// (--kosten, --woche, --billigste, --export, --status) read, and a data folder named
// with --datenordner that is not there is said (code 1); the others pass it on to the
// meter, which makes it. A failure is of the kind Tauftragsfehler.
Twert<Tprogrammpfade> auftragspfade(const Tbefehl& befehl);

// Starts the program file (without options but the data folder) in a session of its
// own, detached from this process; or why it cannot be started, also when there is no
// screen for its window (anzeigepruefen).
Tergebnis meterstarten(const std::filesystem::path& programm, const std::filesystem::path& datenordner);

std::optional<Tzeitpunkt> zeitpunktlesen(const std::string& t);
std::optional<Ttarifzeit> bandlesen(const std::string& text);
std::vector<Ttarifzone> zonenlesen(const std::string& text);
size_t breite(const std::string& t);
// A UTF-8 text padded with blanks to a width: on the left (rechts) or the right (links).
std::string rechts(const std::string& t, size_t w);
std::string links(const std::string& t, size_t w);
// "hh:mm" of a second of the day.
std::string uhrzeittext(int32_t sekunde);
Tauftragsergebnis fehlerergebnis(const std::string& text);
// A job's duration and start (jetzt without --zeitpunkt), or the usage error about them
// (Tauftragsfehler::gebrauch).
struct Tgespraechsangabe {
    Tdauer dauer;
    Tzeitpunkt beginn;
};
Twert<Tgespraechsangabe> gespraechsangabe(const Tbefehl& befehl, const Tzeitpunkt& jetzt);

// The grid as a text table, one line per band; UTF-8. The cells of the display value.
std::string gittertext(Tdauer dauer, const Tzeitpunkt& moment);
