// The meter as an application, without Qt: it owns the call session, the phone book,
// the settings, the month limit, the log, the watch's decisions, the remote commands'
// answers and the ending. It takes what the user (or the line, or the remote control)
// does and gives one display record; the main window paints that record and passes on
// the user's actions, the command line and the remote server use the same rules.
//
// One class, its sections in files of their own: anwendung.cpp (start, settings, the end),
// anwendunganbieter.cpp (providers), anwendungwahl.cpp (cell, entry, phone book),
// anwendunganzeige.cpp (title, tray, display record), anwendunggespraech.cpp (the call, its
// sources, the log), anwendungwaehlen.cpp (dial-out), anwendungfern.cpp (remote answers).
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "anwendung/beobachtung.h"
#include "modem/anrufe.h"
#include "modem/quellen.h"
#include "modem/traegerwaechter.h"
#include "modem/waehlen.h"
#include "phonebook/eintragszonen.h"
#include "phonebook/telefonbuch.h"
#include "session/anzeige.h"
#include "session/gespraech.h"
#include "settings/einstellungen.h"
#include "tariff/preisliste.h"
#include "util/datei.h"
#include "util/ergebnis.h"
#include "util/groessen.h"
#include "util/uhr.h"
#include "util/zeittext.h"

// The files the meter keeps; an empty path is a place that could not be found.
struct Tanwendungsdateien {
    std::filesystem::path datenordner;        // the phone book and the month files
    std::filesystem::path telefonbuchdatei;
    std::filesystem::path profildatei;        // WIN.INI
    std::filesystem::path anbieterdatei;      // the providers' price lists in force
    std::filesystem::path zonendatei;         // the zones asked for entries
};

// What the application is given by the program or a test.
struct Tanwendungsdienste {
    Tuhr* uhr = nullptr;
    Tseriellzugang* seriell = nullptr;     // nullptr: no watch
    Tquellenzugang* quellen = nullptr;     // serial devices by path, network interfaces
    Tanwendungsdateien dateien;
    bool ersteinstanz = true;              // only the first instance lets the line start calls
};

// Something that happens once and is told to the user: a sound, a message.
struct Tmeldung {
    enum class Art : uint8_t {
        ton,             // text: the sound's bare file name
        gespraechsende,  // the end-of-call message for the tray; text: UTF-8
        neustart,        // a Start during a call began it anew; for the tray; text: UTF-8
        grenze,          // the month's limit passed, at the stop or during the call; text: UTF-8
        schreibfehler,   // a file could not be written; text: UTF-8 with the reason
        quelle,          // a softphone or modem service cannot be reached; told once an outage; UTF-8
        modem,           // the watch cannot read a port (no right, held exclusively); text: UTF-8
    };
    Art art;
    std::string text;
    bool operator==(const Tmeldung&) const = default;
};

// The dial-out as the application sees it; the port, its lock and the dial tone are the
// platform's. The application decides when it dials and when it hangs up.
class Twaehler {
public:
    virtual ~Twaehler() = default;
    virtual bool aktiv() const = 0;
    virtual Tergebnis waehlen(const std::string& geraet, const Twahlauftrag& auftrag) = 0;
    // Hangs up, closes the port and drops the lock; nothing when it does not dial.
    virtual void auflegen() = 0;
    // While it dials: "Wählt 0301234…", "Besetzt – neuer Versuch in 30 s"; UTF-8.
    virtual std::string zustandstext() const = 0;
    // DCD of geraet while the dial-out holds it open: the watch asks here, since the
    // dial-out has the device to itself.
    virtual std::optional<bool> eigenerdcd(const std::string& geraet) const
    {
        (void)geraet;
        return std::nullopt;
    }
};

// The device the modem dialog's choice dials on; empty when none is set.
std::string waehlgeraet(const Tmodemwerte& werte);
// What the modem dialog holds for dialling, with the number to dial.
Twahlauftrag wahlauftrag(const Tmodemwerte& werte, const std::string& nummer);

// One item of the phone book list: the text it shows and its entry's position.
struct Tlisteneintrag {
    std::string text;
    int position = 0;  // 0: the empty item
    bool kostenlos = false;  // every call with the entry costs 0.00 DM
    bool operator==(const Tlisteneintrag&) const = default;
};

// Everything the main window shows, computed in one place.
struct Tanzeigestand {
    std::string dauertext;        // the duration field
    bool dauerschreibgeschuetzt = false;  // the clock writes it during a call
    // The grid's amounts and the bands in force; the cost and the gauge stand below.
    const Tanzeige* anzeige = nullptr;
    std::string kostentext;       // the cost field; empty for none
    std::optional<int32_t> zeiger;  // the gauge 0 to 1000; none leaves it as it is
    Tzelle zelle;                 // the grid's current cell
    bool zelleaktiv = true;       // the cell is what is charged (no entry is chosen)
    int eintrag = 0;              // the chosen entry's position, 0 for none
    int anbieter = 0;             // the chosen provider: 0 the Telekom, 1 and on the providers in order
    // The entry whose zone the chosen provider needs and nobody has told yet; 0 for none.
    int zonefrage = 0;
    bool lamperot = false;        // the watch's lamp
    bool lampesichtbar = true;    // only the first instance shows the modem lamps
    std::string titel;            // the window's title, UTF-8
    std::string traytipp;         // the tray icon's tooltip, UTF-8
    // The line under the grid: the dial-out's state, else the month's limit; UTF-8, empty
    // for nothing to tell.
    std::string statuszeile;
    bool grenzeueberschritten = false;  // this month's calls cost more than the limit
    bool laeuft = false;          // a call runs
    bool stoppbar = false;        // a call runs or the modem dials: Stop ends it
    bool protokoll = false;
    bool ueberwachung = false;
    bool ton = true;
    bool traymeldung = true;
    // How the softphone and the modem services stand, a line each for those that run;
    // UTF-8, empty when none runs.
    std::string quellentext;
};

class Tanwendung {
public:
    explicit Tanwendung(Tanwendungsdienste dienste);
    ~Tanwendung();
    Tanwendung(const Tanwendung&) = delete;
    Tanwendung& operator=(const Tanwendung&) = delete;

    // ---- change notifications: an observer is told each kind it names once an action
    // (of the user, the line, a source, the remote control) has completed, once for each
    // kind however often the action changed it. The token ends the observation.
    Tbeobachtung beobachten(Taenderungen arten, Tbeobachterliste::Trueckruf rueckruf)
    {
        return beobachter_.beobachten(arten, std::move(rueckruf));
    }
    // The month file that took the call logged last; empty before the first.
    const std::filesystem::path& letzteprotokolldatei() const { return letzteprotokolldatei_; }
    // The clock the application goes by.
    const Tuhr& uhr() const { return *dienste_.uhr; }
    const Tanwendungsdateien& dateien() const { return dienste_.dateien; }

    // ---- start: the settings and the phone book read, the last cell and entry chosen
    void starten();

    // ---- what the user does
    void start();                          // Start (button, menu, remote)
    void stopp();                          // Stop (button, menu)
    void ticken();                         // the timer's tick: the watch, the elapsed time
    void zellewaehlen(Tzelle zelle);       // a grid cell: it is what is charged from now
    void eintragwaehlen(int position);     // an entry by position, 0 for none
    void dauertippen(const std::string& text);  // the duration field's text
    void protokollsetzen(bool an);
    void ueberwachungsetzen(bool an);
    void tonsetzen(bool an);
    void traymeldungsetzen(bool an);
    void minimiertsetzen(bool minimiert);  // a minimized window is not refreshed
    void modemwertesetzen(const Tmodemwerte& werte);
    // The month's limit; 0 (or less) for none.
    void grenzesetzen(Tbetrag grenze);
    Tbetrag grenze() const { return einstellungen_.monatsgrenze; }
    // The week map's own duration, as typed.
    void wochendauersetzen(const std::string& text);
    // The folder a save dialog offered last for a kind of file ("csv", "html", "pdf",
    // "png"); empty for none yet or another kind.
    std::string speicherordner(const std::string& art) const;
    void speicherordnersetzen(const std::string& art, const std::string& ordner);

    // ---- the dial-out
    void waehlersetzen(Twaehler* waehler) { waehler_ = waehler; }
    // Dials the chosen entry, or why it cannot: no entry, a running call, no modem port.
    Tergebnis anwaehlen();
    // Anwählen pressed: a second press while it dials hangs up and starts nothing.
    Tergebnis anwaehlenumschalten();
    bool modemgesetzt() const { return !waehlgeraet(einstellungen_.modem).empty(); }
    // Whether Anwählen can be pressed: while it dials, or with an entry, a port and no call.
    bool waehlbar() const;
    bool waehltgerade() const { return waehler_ && waehler_->aktiv(); }
    // The watch's direct way was refused the kernel's list (it needs root) at its last poll.
    bool kernellisteverweigert() const { return waechter_ && waechter_->kernellisteverweigert(); }
    // The dial-out's state changed: the status line, the title and the tray anew.
    void zustandaktualisieren();

    // ---- the phone book
    bool buchvoll() const;
    // The record the editor opens for a new entry, empty whatever is chosen: its standard
    // rows span the whole day.
    Tbucheintrag neuereintrag() const;
    // Each saved at once; the result says why the file could not be written. The entry
    // added or edited becomes the chosen one; after a deletion none is chosen.
    Tergebnis eintraghinzufuegen(Tbucheintrag eintrag);
    Tergebnis eintragaendern(int position, Tbucheintrag eintrag);
    Tergebnis eintragloeschen(int position);
    const Ttelefonbuch& telefonbuch() const { return telefonbuch_; }
    // The book to change from outside; listefuellen() then tells its observers.
    Ttelefonbuch& telefonbuch() { return telefonbuch_; }
    // The list as the window shows it: the empty item first, then sorted without case.
    const std::vector<Tlisteneintrag>& liste() const { return liste_; }
    // Counts the changes of the list, so a window refills only when it changed.
    uint64_t listenstand() const { return listenstand_; }
    // The list made anew from the phone book, after the book was changed from outside.
    void listefuellen();

    // ---- other providers
    const std::vector<Tanbieter>& anbieter() const { return anbieter_; }
    // Counts the changes of the providers, so a window refills only when they changed.
    uint64_t anbieterstand() const { return anbieterstand_; }
    // 0 the Telekom, 1 and on the providers in their order; a call running is charged by
    // the choice from its start, as when the entry changes.
    void anbieterwaehlen(int nummer);
    // The provider chosen; nullptr for the Telekom.
    const Tanbieter* gewaehlteranbieter() const;
    // A price list's bytes read: with any error nothing changes and liste holds the errors;
    // else its providers join those in force (one of the same name is replaced) and the
    // store is written, or gespeichert says why it could not be, and nothing changes.
    struct Teinlesung {
        Tpreisliste liste;
        Tergebnis gespeichert;
    };
    Teinlesung anbietereinlesen(std::string_view bytes);
    // Deletes the provider (1 and on) from those in force and from the store.
    Tergebnis anbieterloeschen(int nummer);
    // The store read anew when it changed on disk (the command line imported a list).
    void anbieterneulesen(bool immer = false);
    // Why the store could not be read at start, UTF-8; empty when it could.
    const std::string& anbieterfehler() const { return anbieterfehler_; }
    // The zone of an entry for the providers that price zones, kept beside the book; the
    // question of stand().zonefrage is answered, or set aside for this run.
    Tergebnis eintragszonesetzen(int position, Ttarifzone zone);
    void zonefrageablehnen();
    const Teintragszonen& eintragszonen() const { return zonen_; }

    // ---- the calls a softphone or a phone's modem announces
    // The sources that are to run now: those chosen, while the watch is on, in the first
    // instance alone (the carrier watch is the tick's own).
    Tanrufquellenwahl anrufquellen() const;
    // A call of a source became active or ended. A call that goes out (or comes in, when
    // that is ticked) starts a call as the line's carrier does, charged by the phone book
    // entry of its number, and its end stops it; a call that already ran is metered from
    // when the source says it became active.
    void anrufmelden(Tanrufquelle quelle, const Tanrufmeldung& meldung);
    // How a source stands; nullopt: it does not run. Losing it, or not reaching it at
    // first, is told once until it is reached again.
    void quellenstand(Tanrufquelle quelle, const std::optional<Tquellenstand>& stand);

    // ---- the remote control: a request line without its line end, the reply line
    std::string fernbefehl(const std::string& zeile);

    // ---- the end: everything saved, a running call stopped and logged. The failures,
    // each a German text; the run may end anyway.
    std::vector<std::string> sichern();
    // gesichert: the caller saved just before (and the user was asked about failures).
    std::vector<std::string> beenden(bool gesichert = false);
    bool beendet() const { return beendet_; }

    // ---- what is shown and told
    const Tanzeigestand& stand() const { return stand_; }
    // The messages since the last call, oldest first; they are handed out once.
    std::vector<Tmeldung> meldungenabholen();
    const Tgespraech& gespraech() const { return gespraech_; }
    const Teinstellungen& einstellungen() const { return einstellungen_; }
    // The call that ran last since the start: its duration text and cost text.
    const std::optional<std::pair<std::string, std::string>>& letztesgespraech() const { return letztes_; }
    // The display computed anew from the session and the choice.
    void anzeigeaktualisieren();

private:
    // One of the menus' switches, in the display record and the settings alike.
    void schaltersetzen(bool Tanzeigestand::*stand, bool Teinstellungen::*einstellung, bool an);
    Tmoment jetzt() const { return moment(*dienste_.uhr); }
    // An action: what it changes is told at its end, and the display is told always.
    Tbeobachterliste::Tbuendel handlung() { return Tbeobachterliste::Tbuendel(beobachter_, Taenderung::gespraech); }
    void geaendert(Taenderung art) { beobachter_.melden(art); }
    // What a call started now is charged by: the chosen entry's tariff, or the zone of
    // the chosen cell with its band walk; and what a typed duration is priced by: the
    // entry's tariff, or the cell itself.
    std::optional<Ttarif> gespraechstarif() const { return wahltarif_; }
    const std::optional<Ttarif>& vorschautarif() const { return vorschautarif_; }
    // The tariffs of the choice anew (entry, cell, provider, zones): the call running is
    // charged by it, and the zone a provider needs is asked for.
    void wahlanwenden();
    std::optional<Ttarif> anbieterwahltarif(const Tanbieter& a) const;
    std::string anbieterhinweis() const;
    void anbietersetzen(std::vector<Tanbieter> liste);
    void anbietermerken();
    void dauersetzen(const std::string& text);
    void zellefolgen(const std::optional<Tkosten>& kosten);
    Tquellenwahl quellenwahl() const;
    void melden(Tmeldung::Art art, std::string text);
    void dauerzeigen(const Tmoment& moment);
    void anfangzeigen();
    void gespraechbeendet(Tgespraechsende ende, bool protokollieren);
    // The month's limit during a call: told once, at the unit that takes the month past it.
    void grenzepruefen(const Tmoment& moment);
    std::string grenzmeldung(Tbetrag gesamt) const;
    std::string laufendesgespraech(const Tmoment& moment) const;
    void protokollschreiben(const Tgespraechsende& ende);
    Tergebnis buchsichern();
    Tergebnis buchgeaendert();
    void titelsetzen();
    void lampesetzen();
    // One step of the call state with the carrier as it stands now: the line's at the last
    // tick, the sources' call, the remote one. vorher: a start begins so far back.
    void traegerschritt(const Tmoment& moment, int64_t vorher);
    // The first active call of the sources is metered, when none is.
    void anrufmessen(const Tmoment& moment);
    void anrufevergessen();
    void quellentextsetzen();
    // The month's total so far, from its file; again when the month has changed.
    void monatssummelesen();
    std::string wahlstand() const;

    Tbeobachterliste beobachter_;
    Tanwendungsdienste dienste_;
    std::filesystem::path letzteprotokolldatei_;
    std::vector<Tanbieter> anbieter_;
    uint64_t anbieterstand_ = 0;
    std::string anbieterfehler_;
    std::filesystem::file_time_type anbieterzeit_{};  // the store as read last
    std::uintmax_t anbietergroesse_ = 0;
    int anbieterticks_ = 0;
    Teintragszonen zonen_;
    // The entries (number and remark) and providers the question was set aside for.
    std::vector<std::pair<std::string, std::string>> zonenabgelehnt_;
    std::optional<Ttarif> wahltarif_, vorschautarif_;
    Tgespraech gespraech_;
    Tanzeigerechner rechner_;
    Tdauer dauer_;  // the length the grid shows: the field's text as a duration
    Teinstellungen einstellungen_;
    Ttelefonbuch telefonbuch_;
    std::vector<Ttelefonbuch::Teintragsbytes> basis_;  // the book as last read or written
    bool buchgeaendert_ = false;
    std::unique_ptr<Tverbindungswaechter> waechter_;
    std::vector<Tlisteneintrag> liste_;
    uint64_t listenstand_ = 0;
    Twaehler* waehler_ = nullptr;
    Tanzeigestand stand_;
    std::vector<Tmeldung> meldungen_;
    std::optional<std::pair<std::string, std::string>> letztes_;
    // The calls of the sources that are active and count (by their way), in the order
    // they began; the first is the one metered.
    struct Laufenderanruf {
        Tanrufquelle quelle;
        std::string id;
        std::string nummer;
        int64_t beginn = 0;  // on the monotonic clock
    };
    std::vector<Laufenderanruf> anrufe_;
    bool anrufgemessen_ = false;  // the first of anrufe_ holds the carrier
    bool linie_ = false;          // the line's carrier at the last tick
    std::array<std::optional<Tquellenstand>, anrufquellenanzahl> quellenstaende_;
    std::array<bool, anrufquellenanzahl> quellegemeldet_{};
    std::optional<int64_t> neustartbis_;  // monotonic hundredths: the title says "neu gestartet" till then
    bool grenzegemeldet_ = false;         // the running call took the month past its limit
    Tbetrag monatssumme_;
    std::pair<int, int> summenmonat_{0, 0};  // year and month of monatssumme_; 0 before it is read
    bool minimiert_ = false;
    bool imbeenden_ = false;
    bool beendet_ = false;
    std::vector<std::string> beendenfehler_;
};
