/*
 * Dials a telephone number through a modem, so that the user can lift the handset, and hangs up
 * again. The free functions turn dialog texts into commands and a number; Tantwortleser cuts the
 * received bytes into lines and names each answer. Twahlvorgang is a state machine without waiting
 * loops: beginnen() starts a try, empfangen() moves it on with the modem's answers, and ticken()
 * has to be called regularly for the deadlines. stand_ with frist_ follows the dialling, abbau_
 * with abbaufrist_ the hang-up, and the two can run side by side. Times are hundredths of a
 * second.
 */
#include "modem/waehlen.h"

#include <algorithm>

namespace {

constexpr size_t zeilengrenze = 256;  // a runaway line from a confused device is cut

const char* const auslassung = "\xE2\x80\xA6";    // …
const char* const strich = " \xE2\x80\x93 ";      // –

bool steuerzeichen(char c)
{
    // Where char is signed, the bytes of a UTF-8 umlaut are negative and would pass for control
    // characters below 0x20.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// Texts of the dialog that go into the dial command: a control character there would
// end the command line early.
std::string ohnesteuerzeichen(std::string_view text)
{
    std::string t;
    for (const char c : text)
        if (!steuerzeichen(c))
            t += c;
    return t;
}

char gross(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Takes the word and the numeric form of an answer, in either case and with blanks around it: " no
// carrier " and "3" both give nocarrier. A line of blanks ends up empty and is sonstige.
Tmodemantwort ergebniscode(std::string zeile)
{
    while (!zeile.empty() && zeile.back() == ' ')
        zeile.pop_back();
    const size_t anfang = zeile.find_first_not_of(' ');
    zeile.erase(0, anfang == std::string::npos ? zeile.size() : anfang);
    std::transform(zeile.begin(), zeile.end(), zeile.begin(), gross);
    struct Code {
        const char* wort;
        const char* ziffer;
        Tmodemantwort antwort;
    };
    static const Code codes[] = {
        {"OK", "0", Tmodemantwort::ok},
        {"RING", "2", Tmodemantwort::ring},
        {"NO CARRIER", "3", Tmodemantwort::nocarrier},
        {"ERROR", "4", Tmodemantwort::error},
        {"NO DIALTONE", "6", Tmodemantwort::nodialtone},
        {"NO DIAL TONE", "6", Tmodemantwort::nodialtone},
        {"BUSY", "7", Tmodemantwort::busy},
        {"NO ANSWER", "8", Tmodemantwort::noanswer},
    };
    for (const Code& c : codes)
        if (zeile == c.wort || zeile == c.ziffer)
            return c.antwort;
    // The word is matched as a prefix because a rate may follow it, as in "CONNECT 9600"; the
    // digit has to stand alone, so "10" is not a connect.
    if (zeile.rfind("CONNECT", 0) == 0 || zeile == "1")
        return Tmodemantwort::connect;
    return Tmodemantwort::sonstige;
}

// A command as messages show it: the closing carriage return is dropped, any other control
// character becomes '?'.
std::string zitat(const std::string& befehl)
{
    std::string t;
    for (const char c : befehl)
        if (c != '\r')
            t += steuerzeichen(c) ? '?' : c;
    return "\xE2\x80\x9E" + t + "\xE2\x80\x9C";
}

}  // namespace

// A device path goes before the COM number; 2 gives "/dev/ttyS1". The empty result for any other
// number is what beginnen() refuses as no modem set.
std::string waehlgeraet(int modeman, const std::string& geraet)
{
    if (!geraet.empty())
        return geraet;
    if (modeman >= 1 && modeman <= 4)
        return "/dev/ttyS" + std::to_string(modeman - 1);
    return {};
}

// Resolves the caret notation for control characters: in "ATZ^M" the 'M' (0x4D) less '@' (0x40)
// gives 0x0D, the carriage return. A caret that is last, or stands before something like '1', is
// kept as it is.
std::string modemnotation(std::string_view text)
{
    std::string t;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '^' || i + 1 >= text.size()) {
            t += c;
            continue;
        }
        const char n = gross(text[i + 1]);
        // Has to be tested before the range below, which contains '^' itself and would turn "^^"
        // into the control character 0x1E.
        if (n == '^') {
            t += '^';
            ++i;
        } else if (n >= '@' && n <= '_') {
            t += char(n - '@');
            ++i;
        } else {
            t += c;
        }
    }
    return t;
}

// One entry for each command, ending in its carriage return: "ATZ^MATE0" gives "ATZ\r" and
// "ATE0\r". Empty commands are dropped, so an empty text gives an empty list; naechsterbefehl()
// then dials at once.
std::vector<std::string> modembefehle(std::string_view text)
{
    std::vector<std::string> befehle;
    std::string zeile;
    for (const char c : modemnotation(text)) {
        zeile += c;
        if (c == '\r') {
            if (zeile != "\r")
                befehle.push_back(zeile);
            zeile.clear();
        }
    }
    if (!zeile.empty())
        befehle.push_back(zeile + '\r');
    return befehle;
}

// Leaves out the usual separators and writes a leading '+' as "00": "+49 (30) 123-45" becomes
// "00493012345". Any other character, or a text without a digit, gives nullopt rather than a
// shortened number.
std::optional<std::string> waehlnummer(std::string_view nummer)
{
    std::string z;
    bool ziffer = false;
    for (size_t i = 0; i < nummer.size(); ++i) {
        const char c = nummer[i];
        if (c == ' ' || c == '\t' || c == '/' || c == '-' || c == '.' || c == '(' || c == ')')
            continue;
        // z is still empty after skipped separators, so "(+49)" works too; a '+' further on falls
        // through to the refusal below.
        if (c == '+' && z.empty()) {
            z += "00";
            continue;
        }
        if (c >= '0' && c <= '9')
            ziffer = true;
        else if (c != '*' && c != '#' && c != ',')
            return std::nullopt;
        z += c;
    }
    if (!ziffer)
        return std::nullopt;
    return z;
}

// nummer goes in unfiltered and has to come from waehlnummer(). The ';' keeps the modem in command
// state after dialling, which is why an OK, not a CONNECT, means success.
std::string waehlbefehl(const Twahlauftrag& auftrag, const std::string& nummer)
{
    return ohnesteuerzeichen(auftrag.wahlverfahren) + ohnesteuerzeichen(auftrag.vordernummer) + nummer +
           ohnesteuerzeichen(auftrag.nachdernummer) + ";\r";
}

// An answer may arrive in pieces: zeile_ keeps the unfinished line until a later call brings its
// end. Empty lines give nothing, so "\r\nOK\r\n" is a single answer. Of an overlong line the first
// zeilengrenze bytes are kept and the rest skipped up to the line end.
std::vector<Tantwortleser::Tzeile> Tantwortleser::zeilen(std::string_view bytes)
{
    std::vector<Tzeile> zeilen;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!zeile_.empty())
                zeilen.push_back({ergebniscode(zeile_), zeile_});
            zeile_.clear();
        } else if (zeile_.size() < zeilengrenze) {
            zeile_ += c;
        }
    }
    return zeilen;
}

std::vector<Tmodemantwort> Tantwortleser::lesen(std::string_view bytes)
{
    std::vector<Tmodemantwort> antworten;
    for (const Tzeile& z : zeilen(bytes))
        antworten.push_back(z.antwort);
    return antworten;
}

Twahlvorgang::Twahlvorgang(const Tuhr& uhr, Tmodemleitung& leitung, std::filesystem::path sperrordner)
    : uhr_(uhr), leitung_(leitung), sperrordner_(std::move(sperrordner))
{
}

Twahlvorgang::~Twahlvorgang()
{
    sofortschliessen();
}

Tergebnis Twahlvorgang::beginnen(const std::string& geraet, const Twahlauftrag& auftrag)
{
    // A hang-up still running ends now: the new dial-out needs the port.
    sofortschliessen();
    meldung_.clear();
    stand_ = Twahlstand::frei;
    const auto abgelehnt = [this](std::string grund) {
        meldung_ = grund;
        return Tergebnis::fehler(std::move(grund));
    };
    if (geraet.empty())
        return abgelehnt("Kein Modem eingestellt: unter \xE2\x80\x9EModem einstellen\xE2\x80\x9C im Kontextmen\xC3\xBC "
                         "einen Anschluss w\xC3\xA4hlen");
    const auto nummer = waehlnummer(auftrag.nummer);
    if (!nummer)
        return abgelehnt("Die Nummer " + zitat(auftrag.nummer) +
                         " l\xC3\xA4sst sich nicht w\xC3\xA4hlen: ein Modem w\xC3\xA4hlt nur Ziffern, *, # und ,");
    // Stored only after sofortschliessen(), which still needed the hang-up command of the previous
    // order.
    geraet_ = geraet;
    auftrag_ = auftrag;
    auftrag_.wahlintervall = std::clamp(auftrag.wahlintervall, wahlintervallmin, wahlintervallmax);
    nummer_ = *nummer;
    versuch_ = 1;
    return versuchen();
}

// One try, the first from beginnen() and each repetition from ticken(). The path is resolved anew
// each time, since a modem plugged in again may have another node. The locks come before the open,
// and a failure of either gives them back and leaves stand_ at frei.
Tergebnis Twahlvorgang::versuchen()
{
    const auto abgelehnt = [this](Tergebnis e) {
        sperren_.reset();
        stand_ = Twahlstand::frei;
        meldung_ = e.grund();
        return e;
    };
    if (offen_)
        schliessen();  // the last try's hang-up, if it still runs
    // The node behind a link (/dev/serial/by-id/...) is what is locked and opened.
    std::error_code fehler;
    const std::filesystem::path kern = std::filesystem::canonical(geraet_, fehler);
    if (fehler)
        return abgelehnt(Tergebnis::fehler(portfehlertext(Tportfehler::fehlt, geraet_)));
    kern_ = kern.string();
    sperren_ = std::make_unique<Tportsperren>(sperrordner_, geraet_);
    if (Tergebnis e = sperren_->nehmen(); !e)
        return abgelehnt(std::move(e));
    if (Tergebnis e = leitung_.oeffnen(kern_); !e)
        return abgelehnt(std::move(e));
    offen_ = true;
    abbau_ = Tabbau::keiner;
    leser_.leeren();
    initbefehle_ = modembefehle(auftrag_.modeminit);
    nochinit_ = 0;
    stand_ = Twahlstand::init;
    naechsterbefehl();
    return {};
}

// Sends one command at a time; the next goes out when antwort() sees the OK. With two init
// commands the first OK brings the second command and the second OK the dialling.
void Twahlvorgang::naechsterbefehl()
{
    if (nochinit_ < initbefehle_.size()) {
        befehlsenden(initbefehle_[nochinit_++], antwortfrist);
        return;
    }
    stand_ = Twahlstand::waehlt;
    echo_ = false;
    // The modem answers only when it has dialled, so each character adds to the deadline: 11
    // digits and no suffix wait antwortfrist plus 11 times zeichenfrist.
    const int64_t zeichen = int64_t(nummer_.size() + auftrag_.nachdernummer.size());
    befehlsenden(waehlbefehl(auftrag_, nummer_), antwortfrist + zeichen * zeichenfrist);
}

void Twahlvorgang::befehlsenden(const std::string& befehl, int64_t frist)
{
    letzterbefehl_ = befehl;
    frist_ = uhr_.laufzeit() + frist;
    senden(befehl);
}

void Twahlvorgang::senden(std::string_view bytes)
{
    // abbauen() measures the silence before "+++" from here, so whatever goes to the modem has to
    // pass through this method.
    gesendet_ = uhr_.laufzeit();
    leitung_.senden(bytes);
}

void Twahlvorgang::empfangen(std::string_view bytes)
{
    if (!offen_)
        return;
    for (const Tantwortleser::Tzeile& z : leser_.zeilen(bytes)) {
        if (!offen_)
            return;  // an answer ended the dial-out; what follows is no longer ours
        if (abbau_ != Tabbau::keiner) {
            // The answer to the hang-up is read before the port closes, so the next
            // program on the port does not take it for an answer of its own.
            if (abbau_ == Tabbau::antwort && (z.antwort == Tmodemantwort::ok || z.antwort == Tmodemantwort::error ||
                                              z.antwort == Tmodemantwort::nocarrier))
                schliessen();
            // The OK to "+++" comes while abbau_ is nachschutz and is skipped here: closing on it
            // would lose the hang-up command, which has not gone out yet.
            continue;
        }
        antwort(z.antwort, z.text);
    }
}

void Twahlvorgang::antwort(Tmodemantwort a, const std::string& zeile)
{
    switch (a) {
    case Tmodemantwort::sonstige:
        // The line comes without its carriage return, letzterbefehl_ has one. Only the echo of the
        // dial command matters, for the message ticken() chooses when no answer follows.
        if (stand_ == Twahlstand::waehlt && zeile + '\r' == letzterbefehl_)
            echo_ = true;
        return;  // the echo of a command, an informational line
    case Tmodemantwort::ring:
        return;
    // What OK means depends on stand_: an init command done, or the number dialled. Once gewaehlt,
    // a further OK changes nothing, while BUSY or NO ANSWER still counts.
    case Tmodemantwort::ok:
        if (stand_ == Twahlstand::init) {
            naechsterbefehl();
        } else if (stand_ == Twahlstand::waehlt) {
            stand_ = Twahlstand::gewaehlt;
            frist_ = uhr_.laufzeit() + abhebfrist;
        }
        return;
    case Tmodemantwort::busy:
        besetzt(false);
        return;
    case Tmodemantwort::noanswer:
        besetzt(true);
        return;
    case Tmodemantwort::nodialtone:
        beenden("Kein Freizeichen: ist die Telefonleitung am Modem eingesteckt?");
        return;
    case Tmodemantwort::nocarrier:
        beenden("Keine Verbindung: das Modem meldet NO CARRIER");
        return;
    case Tmodemantwort::connect:
        beenden("Das Modem hat eine Datenverbindung aufgebaut (CONNECT) statt zu w\xC3\xA4hlen");
        return;
    case Tmodemantwort::error:
        beenden(std::string("Das Modem lehnt ") + (stand_ == Twahlstand::init ? "die Initialisierung " : "den W\xC3\xA4hlbefehl ") +
                zitat(letzterbefehl_) + " ab (ERROR)");
        return;
    }
}

void Twahlvorgang::besetzt(bool niemand)
{
    const std::string was = niemand ? "Niemand nimmt ab" : "Besetzt";
    if (!auftrag_.wahlwiederholung) {
        beenden(was);
        return;
    }
    // versuch_ is the try that just failed, counted from 1, so wahlversuche includes the first
    // call: were it 3, the third BUSY would give up.
    if (versuch_ >= wahlversuche) {
        beenden(was + strich + "nach " + std::to_string(wahlversuche) + " Versuchen aufgegeben");
        return;
    }
    // The port is free during the pause, for other programs and the watch.
    trennen(true, false);
    // The hang-up may still be running now; ticken() carries it on during the pause, and
    // versuchen() cuts it short if it outlasts the pause.
    niemand_ = niemand;
    stand_ = Twahlstand::pause;
    frist_ = uhr_.laufzeit() + int64_t(auftrag_.wahlintervall) * 100;
}

void Twahlvorgang::ticken()
{
    // Comes before the check of frist_, because a hang-up goes on after the dial-out itself has
    // ended.
    if (abbau_ != Tabbau::keiner)
        abbauen();
    if (!aktiv() || uhr_.laufzeit() < frist_)
        return;
    switch (stand_) {
    case Twahlstand::pause:
        ++versuch_;
        // A try that fails ends the dial-out at once, its reason kept as meldung().
        static_cast<void>(versuchen());
        return;
    case Twahlstand::init:
        beenden("Modem antwortet nicht: keine Antwort auf " + zitat(letzterbefehl_) + " an " + geraet_);
        return;
    // Both messages end with online set: a modem that has not answered may be waiting for a data
    // connection, where it takes a command only after the "+++" escape.
    case Twahlstand::waehlt:
        // A modem that repeats the command and then says nothing has taken the ";" for
        // no part of a voice call: it dialled and waits for a data connection.
        if (echo_)
            beenden("Das Modem hat den W\xC3\xA4hlbefehl " + zitat(letzterbefehl_) +
                        " angenommen, aber nicht beantwortet: es unterst\xC3\xBCtzt das W\xC3\xA4hlen mit \xE2\x80\x9E;\xE2\x80\x9C "
                        "(Sprachwahl) vielleicht nicht. Was es stattdessen verlangt, geh\xC3\xB6rt unter \xE2\x80\x9EModem "
                        "einstellen\xE2\x80\x9C in \xE2\x80\x9Enach der Nummer\xE2\x80\x9C.",
                    true, true);
        else
            beenden("Modem antwortet nicht: keine Antwort auf " + zitat(letzterbefehl_) + " an " + geraet_, true, true);
        return;
    case Twahlstand::gewaehlt:
        beenden("Nicht abgehoben: nach " + std::to_string(abhebfrist / 100) + " s aufgelegt");
        return;
    case Twahlstand::frei:
        return;
    }
}

void Twahlvorgang::leitungsfehler(const std::string& grund)
{
    if (!offen_)
        return;
    if (!aktiv()) {
        schliessen();  // gone while it hung up: nothing more to say to it
        return;
    }
    // The false stands for a line that is gone: trennen() closes at once instead of sending
    // commands to it.
    beenden("Verbindung zum Modem an " + geraet_ + " verloren: " + grund, false);
}

void Twahlvorgang::auflegen()
{
    if (!aktiv())
        return;
    // Reads stand_ before it is reset. Until the OK the modem may be waiting for a data connection
    // and needs the escape; afterwards it is in command state and takes the hang-up directly. The
    // port can stay open and locked after the return, until ticken() or an answer ends the
    // hang-up.
    trennen(true, stand_ == Twahlstand::waehlt);
    stand_ = Twahlstand::frei;
    meldung_.clear();
}

// The hang-up for when nobody will call ticken() any more or the port is needed now: no guard
// time, no wait for an answer. In vorschutz and nachschutz the command has not gone out yet and is
// sent here; in antwort it has.
void Twahlvorgang::sofortschliessen()
{
    // The hang-up command goes out unless it went already; the close drops DTR besides.
    const bool ohnebefehl = abbau_ == Tabbau::keiner ? aktiv() : abbau_ != Tabbau::antwort;
    if (offen_ && ohnebefehl)
        for (const std::string& befehl : modembefehle(auftrag_.modemhangup))
            senden(befehl);
    schliessen();
    stand_ = Twahlstand::frei;
}

// stand_ is frei afterwards even while the hang-up still runs, so frei does not mean that the port
// is closed; offen_ tells that.
void Twahlvorgang::beenden(const std::string& meldung, bool leitungda, bool online)
{
    trennen(leitungda, online);
    stand_ = Twahlstand::frei;
    meldung_ = meldung;
}

// Closes at once when there is no line to talk to, starts the escape when online, and otherwise
// sends the hang-up commands and leaves the port open for their answer.
void Twahlvorgang::trennen(bool leitungda, bool online)
{
    if (!offen_ || !leitungda) {
        schliessen();
        return;
    }
    if (abbau_ != Tabbau::keiner)
        return;  // it hangs up already
    if (online) {
        abbau_ = Tabbau::vorschutz;
        // Called right away because the silence may have lasted long enough already, as after a
        // deadline that ran out; "+++" then goes out without waiting for the next tick.
        abbauen();
        return;
    }
    const std::vector<std::string> befehle = modembefehle(auftrag_.modemhangup);
    if (befehle.empty()) {
        schliessen();  // no hang-up command: the close drops DTR
        return;
    }
    for (const std::string& befehl : befehle)
        senden(befehl);
    abbau_ = Tabbau::antwort;
    abbaufrist_ = uhr_.laufzeit() + auflegefrist;
}

// One step of the hang-up for each call. With a schutzzeit of 100 and the last byte sent at 1000,
// "+++" goes out from 1100 on, and the hang-up command no sooner than 100 after that.
void Twahlvorgang::abbauen()
{
    const int64_t jetzt = uhr_.laufzeit();
    switch (abbau_) {
    case Tabbau::keiner:
        return;
    case Tabbau::vorschutz:
        // The escape counts only after a guard time of silence, and before another.
        if (jetzt < gesendet_ + schutzzeit)
            return;
        senden("+++");
        abbau_ = Tabbau::nachschutz;
        abbaufrist_ = jetzt + schutzzeit;
        return;
    case Tabbau::nachschutz: {
        if (jetzt < abbaufrist_)
            return;
        std::vector<std::string> befehle = modembefehle(auftrag_.modemhangup);
        // Unlike in trennen(), an empty hang-up text does not close the port here: the modem is
        // sent ATH0 and its answer awaited.
        if (befehle.empty())
            befehle.push_back("ATH0\r");
        for (const std::string& befehl : befehle)
            senden(befehl);
        abbau_ = Tabbau::antwort;
        abbaufrist_ = jetzt + auflegefrist;
        return;
    }
    // A modem that never answers must not keep the port and its locks.
    case Tabbau::antwort:
        if (jetzt >= abbaufrist_)
            schliessen();
        return;
    }
}

// May be called at any time, also twice. The port is closed before the locks go, so a program that
// then takes them does not find it still open here. stand_ is left to the caller.
void Twahlvorgang::schliessen()
{
    if (offen_) {
        leitung_.schliessen();
        offen_ = false;
    }
    abbau_ = Tabbau::keiner;
    sperren_.reset();
}

// Compares resolved paths, so a by-id link and "/dev/ttyUSB0" behind it count as the same device.
// nullopt tells the watch to ask the device itself.
std::optional<bool> Twahlvorgang::eigenerdcd(const std::string& geraet) const
{
    if (!offen_ || geraet.empty())
        return std::nullopt;
    std::error_code fehler;
    const std::filesystem::path kern = std::filesystem::canonical(geraet, fehler);
    if (fehler || kern.string() != kern_)
        return std::nullopt;
    return leitung_.dcd();
}

std::string Twahlvorgang::zustandstext() const
{
    switch (stand_) {
    case Twahlstand::frei:
        return {};
    case Twahlstand::init:
    case Twahlstand::waehlt: {
        std::string t = "W\xC3\xA4hlt " + nummer_ + auslassung;
        if (versuch_ > 1)
            t += " (Versuch " + std::to_string(versuch_) + " von " + std::to_string(wahlversuche) + ")";
        return t;
    }
    case Twahlstand::gewaehlt:
        return "Gew\xC3\xA4hlt: H\xC3\xB6rer abnehmen, dann Start";
    case Twahlstand::pause: {
        // A tick may come late, so the rest is kept from going below zero. It is shown rounded up:
        // 250 gives (250 + 99) / 100 = 3 s, and 0 s appears only once the pause is over.
        const int64_t rest = std::max<int64_t>(0, frist_ - uhr_.laufzeit());
        return std::string(niemand_ ? "Niemand nimmt ab" : "Besetzt") + strich + "neuer Versuch in " +
               std::to_string((rest + 99) / 100) + " s";
    }
    }
    return {};
}
