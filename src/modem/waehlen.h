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

#include "modem/anschluss.h"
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
    struct Tzeile {
        Tmodemantwort antwort;
        std::string text;  // the line as it came, without its line end
    };
    std::vector<Tzeile> zeilen(std::string_view bytes);
    std::vector<Tmodemantwort> lesen(std::string_view bytes);
    void leeren() { zeile_.clear(); }

private:
    std::string zeile_;
};

// The port: opened, written and closed on the dial-out's behalf; what it receives is
// handed to Twahlvorgang::empfangen, a failure to Twahlvorgang::leitungsfehler.
class Tmodemleitung {
public:
    virtual ~Tmodemleitung() = default;
    // geraet: the device's real node; its UUCP locks are taken already.
    virtual Tergebnis oeffnen(const std::string& geraet) = 0;
    virtual void senden(std::string_view bytes) = 0;
    // What came in and was not read is thrown away; the close drops DTR.
    virtual void schliessen() = 0;
    // DCD of the open port, for the watch while the dial-out holds it.
    virtual std::optional<bool> dcd() const { return std::nullopt; }
};

enum class Twahlstand { frei, init, waehlt, gewaehlt, pause };

constexpr int64_t schutzzeit = 120;     // hundredths: the silence around "+++" (S12 is 1 s)
constexpr int64_t auflegefrist = 150;   // for the answer to the hang-up before the port closes

class Twahlvorgang {
public:
    // sperrordner: where the UUCP locks lie, /run/lock.
    Twahlvorgang(const Tuhr& uhr, Tmodemleitung& leitung, std::filesystem::path sperrordner);
    ~Twahlvorgang();

    // Locks and opens the device, sends the init and the dial command. A failure ends
    // the dial-out at once with its reason.
    Tergebnis beginnen(const std::string& geraet, const Twahlauftrag& auftrag);
    void empfangen(std::string_view bytes);
    // Frists, the redial and the hang-up's steps; called often (every few hundred ms)
    // while active or while the port is still held.
    void ticken();
    // The device failed (unplugged, I/O error): the dial-out ends without a word to it.
    void leitungsfehler(const std::string& grund);
    // Ends the dial-out at once ("Auflegen"), so the handset has the line at Start and a
    // second press, Stop or Beenden cancel. The port is hung up: a modem that answered
    // its dial command gets the hang-up command; one that gave no answer may be online,
    // so it gets the escape "+++" between two guard times first. The port closes (DTR
    // drops) and the locks go when the modem has answered, or after auflegefrist.
    void auflegen();
    // Hangs up and closes now, without waiting for guard times or an answer (the end).
    void sofortschliessen();

    Twahlstand stand() const { return stand_; }
    bool aktiv() const { return stand_ != Twahlstand::frei; }
    // The port is open and locked: while active, and while the hang-up runs.
    bool haeltport() const { return offen_; }
    int versuch() const { return versuch_; }
    // DCD of geraet when the dial-out holds that device open (by whatever name); the
    // watch asks here instead of opening the port again. nullopt otherwise.
    std::optional<bool> eigenerdcd(const std::string& geraet) const;
    // What the window shows while active, UTF-8: "Wählt 0301234…", "Besetzt – neuer
    // Versuch in 30 s"; empty when idle.
    std::string zustandstext() const;
    // Why the last dial-out ended by itself ("Kein Freizeichen", "Modem antwortet
    // nicht"); empty after the user's hang-up and while one runs.
    const std::string& meldung() const { return meldung_; }

private:
    enum class Tabbau { keiner, vorschutz, nachschutz, antwort };
    Tergebnis versuchen();
    void naechsterbefehl();
    void befehlsenden(const std::string& befehl, int64_t frist);
    void senden(std::string_view bytes);
    void antwort(Tmodemantwort a, const std::string& zeile);
    void besetzt(bool niemand);
    // online: the modem gave no result to its dial command and may be online.
    void beenden(const std::string& meldung, bool leitungda = true, bool online = false);
    // Hangs up as auflegen() tells; without leitungda the port is closed at once.
    void trennen(bool leitungda, bool online);
    void abbauen();
    void schliessen();

    const Tuhr& uhr_;
    Tmodemleitung& leitung_;
    std::filesystem::path sperrordner_;
    std::string geraet_;
    std::string kern_;             // the real node behind geraet_
    Twahlauftrag auftrag_;
    std::string nummer_;
    std::unique_ptr<Tportsperren> sperren_;
    bool offen_ = false;
    Twahlstand stand_ = Twahlstand::frei;
    std::vector<std::string> initbefehle_;
    size_t nochinit_ = 0;          // init lines sent so far
    std::string letzterbefehl_;
    bool echo_ = false;            // the dial command came back as its echo
    int64_t frist_ = 0;            // monotonic hundredths when the wait ends
    int64_t gesendet_ = 0;         // when the last byte went out
    Tabbau abbau_ = Tabbau::keiner;
    int64_t abbaufrist_ = 0;
    int versuch_ = 0;
    bool niemand_ = false;         // the pause follows NO ANSWER, not BUSY
    Tantwortleser leser_;
    std::string meldung_;
};
