// The dial-out: the modem dials the chosen entry's number as a voice call, and the user
// takes the line with the handset. Hayes commands go out, the modem's answers come in,
// a busy line is dialled again; all of it driven by the bytes the port delivers and by
// a clock, so the window never waits on the modem.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/portsperre.h"
#include "util/ergebnis.h"
#include "util/uhr.h"

// What the modem dialog holds for dialling, and the number to dial.
struct Twahlauftrag {
    std::string nummer;                  // the entry's number as written, "030/123 45 67"
    std::string wahlverfahren = "ATDT";  // "ATDT", "ATDP" or the dialog's own prefix
    std::string vordernummer;
    std::string nachdernummer;
    std::string modeminit;               // modem notation, "ATZ^m"
    std::string modemhangup = "ath0^m";
    bool wahlwiederholung = false;
    int wahlintervall = 30;              // seconds between tries, held to 30..1800
};

constexpr int wahlversuche = 10;             // tries in all when redialling
constexpr int wahlintervallmin = 30;
constexpr int wahlintervallmax = 1800;
constexpr int64_t antwortfrist = 500;        // hundredths of a second for an answer to a command
constexpr int64_t zeichenfrist = 200;        // more for the dial command, per character dialled
constexpr int64_t abhebfrist = 5000;         // after the modem has dialled, to lift the handset

// The device of the modem dialog's choice: another serial device goes before the
// Com port (1..4 are /dev/ttyS0..3); empty for none.
std::string waehlgeraet(int modeman, const std::string& geraet);

// Modem notation as modem programs write it: "^m" is CR, "^x" Ctrl-X, any "^" and a
// letter the control character of that letter, "^^" a caret.
std::string modemnotation(std::string_view text);
// The command lines of a notation text, each ending in CR; a last line without its CR
// gets one. Empty lines are left out.
std::vector<std::string> modembefehle(std::string_view text);
// The number as the modem dials it: blanks and the separators people write ("/", "-",
// ".", "(", ")") left out; a leading "+" is the international prefix "00". nullopt when
// it holds no digit or a character no modem dials (the dial digits 0-9, '*', '#' and the
// pause ',').
std::optional<std::string> waehlnummer(std::string_view nummer);
// Wahlverfahren, "vor der Nummer", the number, "nach der Nummer", ";" and CR. The ";"
// keeps the modem in command mode, so the handset takes over the call.
std::string waehlbefehl(const Twahlauftrag& auftrag, const std::string& nummer);

enum class Tmodemantwort { ok, connect, ring, busy, nodialtone, nocarrier, error, noanswer, sonstige };

// Splits what the modem sends into lines and reads their result codes, in words or
// as digits (ATV0). Echoed commands and other lines are "sonstige".
class Tantwortleser {
public:
    std::vector<Tmodemantwort> lesen(std::string_view bytes);
    void leeren() { zeile_.clear(); }

private:
    std::string zeile_;
};

// Why a port would not open, in German with the device's path: a missing device, a
// device the user may not open (the group "dialout"), or another reason given.
enum class Tportfehler { fehlt, keinrecht, sonst };
std::string portfehlertext(Tportfehler art, const std::string& geraet, const std::string& grund = {});

// The port: opened, written and closed on the dial-out's behalf; what it receives is
// handed to Twahlvorgang::empfangen, a failure to Twahlvorgang::leitungsfehler.
class Tmodemleitung {
public:
    virtual ~Tmodemleitung() = default;
    virtual Tergebnis oeffnen(const std::string& geraet) = 0;
    virtual void senden(std::string_view bytes) = 0;
    virtual void schliessen() = 0;
};

enum class Twahlstand { frei, init, waehlt, gewaehlt, pause };

class Twahlvorgang {
public:
    // sperrordner: where the UUCP locks lie, /run/lock.
    Twahlvorgang(const Tuhr& uhr, Tmodemleitung& leitung, std::filesystem::path sperrordner);
    ~Twahlvorgang();

    // Locks and opens the device, sends the init and the dial command. A failure ends
    // the dial-out at once with its reason.
    Tergebnis beginnen(const std::string& geraet, const Twahlauftrag& auftrag);
    void empfangen(std::string_view bytes);
    // Frists and the redial; called often (every few hundred ms) while active.
    void ticken();
    // The device failed (unplugged, I/O error): the dial-out ends without a word to it.
    void leitungsfehler(const std::string& grund);
    // Hangs up ("Auflegen"), closes the port, drops the lock; so the handset has the
    // line at Start, and a second press, Stop or Beenden cancel. Ends nothing else.
    void auflegen();

    Twahlstand stand() const { return stand_; }
    bool aktiv() const { return stand_ != Twahlstand::frei; }
    int versuch() const { return versuch_; }
    // What the window shows while active, UTF-8: "Wählt 0301234…", "Besetzt – neuer
    // Versuch in 30 s"; empty when idle.
    std::string zustandstext() const;
    // Why the last dial-out ended by itself ("Kein Freizeichen", "Modem antwortet
    // nicht"); empty after the user's hang-up and while one runs.
    const std::string& meldung() const { return meldung_; }

private:
    Tergebnis versuchen();
    void naechsterbefehl();
    void befehlsenden(const std::string& befehl, int64_t frist);
    void antwort(Tmodemantwort a);
    void besetzt(bool niemand);
    void beenden(const std::string& meldung, bool leitungda = true);
    void trennen(bool auflegen);

    const Tuhr& uhr_;
    Tmodemleitung& leitung_;
    std::filesystem::path sperrordner_;
    std::string geraet_;
    Twahlauftrag auftrag_;
    std::string nummer_;
    std::unique_ptr<Tportsperre> sperre_;
    bool offen_ = false;
    Twahlstand stand_ = Twahlstand::frei;
    std::vector<std::string> initbefehle_;
    size_t nochinit_ = 0;          // init lines sent so far
    std::string letzterbefehl_;
    int64_t frist_ = 0;            // monotonic hundredths when the wait ends
    int versuch_ = 0;
    bool niemand_ = false;         // the pause follows NO ANSWER, not BUSY
    Tantwortleser leser_;
    std::string meldung_;
};
