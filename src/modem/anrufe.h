// Calls that a softphone or a phone's modem announces: what the sources say of each call,
// turned into "begun" and "ended", with bounds on what a flooding source can cost.
#pragma once
#include "util/ergebnis.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a call is announced besides the modem's carrier line.
enum class Tanrufquelle : uint8_t { baresip, modemmanager, ofono };
constexpr int anrufquellenanzahl = 3;
// "Softphone (baresip)", "ModemManager", "oFono"; UTF-8.
const char* anrufquellenname(Tanrufquelle quelle);

enum class Trichtung : uint8_t { unbekannt, ausgehend, eingehend };

// A call that became active or ended, as the application takes it.
struct Tanrufmeldung {
    enum class Art : uint8_t { begonnen, beendet };
    Art art = Art::begonnen;
    std::string id;        // the call within its source
    std::string nummer;    // as dialled: digits, "+" as "00"; empty when the source names none
    Trichtung richtung = Trichtung::unbekannt;
    // Hundredths of a second since the call became active, where the source says so
    // (a call that ran already when the meter connected); 0 otherwise.
    int64_t vorher = 0;
    bool operator==(const Tanrufmeldung&) const = default;
};

// What a source says about one call; each part only where it says it.
struct Tanrufstand {
    std::optional<bool> aktiv;  // true: connected (also held); false: ended
    std::optional<std::string> nummer;  // as dialled (anrufnummer, sipnummer)
    std::optional<std::string> adresse; // the source's own name of the other end (a SIP URI)
    std::optional<Trichtung> richtung;
    std::optional<int64_t> vorher;  // hundredths since it became active
};

// The number of a call as dialled: blanks and the separators people write left out, a
// leading "+" as "00"; empty when it holds anything but digits (a SIP name, "withheld").
std::string anrufnummer(std::string_view text);
// The number in a SIP or tel URI: its user part ("sip:0301234567@host:5060",
// "\"Oma\" <sip:+4930123@host;user=phone>", "tel:+49-30-123"), percent escapes read.
std::string sipnummer(std::string_view uri);

// The calls a source knows, at most grenze of them: a call is reported begun when it
// first becomes active and ended when it ends or goes. When the list is full a new call
// takes the place of the oldest that never became active; with none such it is ignored
// and counted.
class Tanrufliste {
public:
    static constexpr std::size_t standardgrenze = 16;
    explicit Tanrufliste(std::size_t grenze = standardgrenze) : grenze_(grenze) {}

    void melden(const std::string& id, const Tanrufstand& stand, std::vector<Tanrufmeldung>& aus);
    void entfernen(const std::string& id, std::vector<Tanrufmeldung>& aus);
    // The source is gone: every call it had ends.
    void alleentfernen(std::vector<Tanrufmeldung>& aus);
    // After a full listing of the source's calls: those not in it have ended.
    void abgleichen(const std::vector<std::string>& ids, std::vector<Tanrufmeldung>& aus);
    // A call known under a stand-in name gets the source's own id.
    void umbenennen(const std::string& alt, const std::string& neu);
    bool kennt(const std::string& id) const;
    // The id of the first call with this address whose id begins so; empty when none.
    std::string idmitadresse(std::string_view adresse, std::string_view idanfang = {}) const;
    std::size_t anzahl() const { return anrufe_.size(); }
    uint64_t uebergangen() const { return uebergangen_; }

private:
    struct Anruf {
        std::string id;
        std::string meldeid;  // the id its begin was reported under
        std::string nummer;
        std::string adresse;
        Trichtung richtung = Trichtung::unbekannt;
        bool begonnen = false;
    };
    std::size_t grenze_;
    std::vector<Anruf> anrufe_;
    uint64_t uebergangen_ = 0;
};

// A token bucket on a monotonic clock in milliseconds: so much a second, up to a store;
// taking may run into debt, which then has to be waited off.
class Tflutbremse {
public:
    Tflutbremse(double jesekunde, double vorrat);
    // Whether something may be taken at jetzt.
    bool frei(int64_t jetzt);
    // What may be taken at jetzt, at least 0.
    double verfuegbar(int64_t jetzt);
    void nehmen(double menge);
    // Milliseconds from jetzt until something may be taken again; 0 when it may now.
    int64_t wartezeit(int64_t jetzt);

private:
    void auffuellen(int64_t jetzt);
    double jesekunde_;
    double vorrat_;
    double stand_;
    std::optional<int64_t> zuletzt_;
};

// How a source stands, for the window.
struct Tquellenstand {
    std::string ort;          // where it is reached, "127.0.0.1:4444"; empty for the system bus
    // Connected, or why not (UTF-8); no reason yet before the first try.
    Tergebnis verbindung = Tergebnis::fehler({});
    uint64_t verworfen = 0;   // malformed messages ignored
    uint64_t uebergangen = 0; // calls or messages beyond the bounds
    bool operator==(const Tquellenstand&) const = default;
};
