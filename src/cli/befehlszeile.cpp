/*
 * Turns the program's arguments into one checked job and carries out the jobs that need no window.
 * befehlszeilelesen fills a Tbefehl or returns the first error it meets, and the job functions
 * rely on its checks instead of repeating them. Each job hands back a Tauftragsergebnis of output
 * text, error text and exit code; only exportauftrag can also pass its output on in pieces. The
 * readers of moments, bands and zones return nothing for a text they do not know and leave the
 * message to the job. fernauftrag talks to a running meter over its socket, and meterstarten opens
 * one as a detached process.
 */
#include "cli/befehlszeile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "remote/fernsocket.h"
#include "calllog/export.h"
#include "calllog/monatsdaten.h"
#include "cli/anbieterauftrag.h"
#include "cli/wochenauftrag.h"
#include "phonebook/telefonbuch.h"
#include "session/anzeige.h"
#include "remote/fernbefehl.h"
#include "tariff/tariftabellen.h"
#include "util/cp1252.h"
#include "util/datei.h"
#include "util/kalender.h"
#include "util/zeittext.h"

namespace fs = std::filesystem;

namespace {

// An empty text is refused explicitly, because all_of holds for an empty range. The callers run
// this before std::stoi, which would throw on an empty text and would accept a sign or leading
// blanks.
bool ziffern(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Works on its own copy and byte by byte, so the caller's text keeps its case for messages.
std::string klein(std::string t)
{
    for (char& c : t)
        c = kleinbuchstabe(c);
    return t;
}

// The options that take a value, and those that stand alone.
const std::vector<std::string> wertoptionen = {"--kosten", "--zone", "--tarif", "--eintrag", "--zeitpunkt",
                                               "--jahr", "--datenordner", "--woche", "--billigste", "--ab",
                                               "--waehlen", "--ziel", "--anbieter-einlesen"};
// An option has to stand in one of these two lists and also have its branch in befehlszeilelesen:
// with the branch alone it is reported as unknown, with the list entry alone it is accepted and
// does nothing. --export and --anbieter are in neither list, because their value is optional and
// they are handled before the lists are asked.
const std::vector<std::string> schalteroptionen = {"--csv", "--html", "--start", "--stop", "--status",
                                                   "--help", "--version", "--halbstunden"};

bool enthaelt(const std::vector<std::string>& liste, const std::string& name)
{
    return std::find(liste.begin(), liste.end(), name) != liste.end();
}

}  // namespace

// Works in two stages. The loop reads each argument by itself and collects the jobs it names; the
// checks after it need the whole line, since the options may come in any order. A rule that
// involves two options therefore belongs after the loop, unless it holds whichever of them comes
// first.
Twert<Tbefehl> befehlszeilelesen(const std::vector<std::string>& argumente)
{
    Tbefehl b;
    std::vector<Tauftrag> auftraege;
    bool hilfe = false;
    std::vector<std::string> gesehen;
    for (size_t i = 0; i < argumente.size(); ++i) {
        const std::string& arg = argumente[i];
        // Whatever does not begin with two dashes is kept for Qt in its order, such as "-platform"
        // followed by "offscreen". Whether such arguments are allowed is decided only once the job
        // is known.
        if (arg.rfind("--", 0) != 0) {
            b.qtargumente.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> wert;
        // Split at the first equals sign only, so a value may contain further ones:
        // "--eintrag=a=b" gives the value "a=b". A wert that is set but empty ("--zone=") stays
        // distinct from one that is not set.
        if (const size_t gleich = arg.find('='); gleich != std::string::npos) {
            name = arg.substr(0, gleich);
            wert = arg.substr(gleich + 1);
        }
        // Before the option's own rules, so every option given twice is told as such.
        if (enthaelt(gesehen, name))
            return Tergebnis::fehler(name + " ist doppelt angegeben");
        gesehen.push_back(name);
        if (name == "--export") {
            // The month is optional: "--export --jahr 1996 --csv".
            if (!wert && i + 1 < argumente.size() && argumente[i + 1].rfind("--", 0) != 0)
                wert = argumente[++i];
            // An empty month stands for a month not given; the check of --export at the end relies
            // on that.
            b.monat = wert.value_or("");
            auftraege.push_back(Tauftrag::exportieren);
        } else if (name == "--anbieter") {
            // Alone it lists the providers; with --kosten or --waehlen it names one.
            if (!wert && i + 1 < argumente.size() && argumente[i + 1].rfind("--", 0) != 0)
                wert = argumente[++i];
            if (wert && wert->empty())
                return Tergebnis::fehler("--anbieter braucht einen Namen");
            // Stays unset when no name follows. The job of listing is then queued instead, which
            // is how "--anbieter --kosten 5:30" ends up with two jobs and gets its own message
            // below.
            b.anbieter = wert;
            if (!wert)
                auftraege.push_back(Tauftrag::anbieterliste);
        } else if (enthaelt(wertoptionen, name)) {
            if (!wert) {
                // Unlike the optional values above, a required value is the next argument whatever
                // it looks like, even one that begins with two dashes. "--eintrag --stop" looks
                // for an entry called "--stop" and stops nothing.
                if (i + 1 >= argumente.size())
                    return Tergebnis::fehler(name + " braucht einen Wert");
                wert = argumente[++i];
            }
            // "--zone=" says nothing; a value left empty is an error, not the option left out.
            // An empty duration is refused by the duration's own rule, which names the forms.
            if (wert->empty() && name != "--kosten" && name != "--datenordner")
                return Tergebnis::fehler(name + " braucht einen Wert");
            if (name == "--kosten") {
                b.dauer = *wert;
                auftraege.push_back(Tauftrag::kosten);
            } else if (name == "--zone") {
                b.zone = *wert;
            } else if (name == "--tarif") {
                b.tarif = *wert;
            } else if (name == "--eintrag" || name == "--waehlen") {
                // Both options write the same field. As a repeated option was refused earlier, a
                // field already filled can only come from the other one of the pair, in either
                // order.
                if (b.eintrag)
                    return Tergebnis::fehler("--waehlen nennt den Eintrag selbst, ohne --eintrag");
                b.eintrag = *wert;
                if (name == "--waehlen")
                    auftraege.push_back(Tauftrag::waehlen);
            } else if (name == "--zeitpunkt") {
                b.zeitpunkt = *wert;
            } else if (name == "--jahr") {
                b.jahr = *wert;
            } else if (name == "--woche" || name == "--billigste") {
                // The duration shares its field with --kosten. They cannot overwrite each other
                // unnoticed, because each of the three also queues a job and two jobs are refused
                // after the loop.
                b.dauer = *wert;
                auftraege.push_back(name == "--woche" ? Tauftrag::woche : Tauftrag::billigste);
            } else if (name == "--ab") {
                b.ab = *wert;
            } else if (name == "--datenordner") {
                if (wert->empty())
                    return Tergebnis::fehler("--datenordner braucht einen Ordner");
                b.datenordner = *wert;
            } else if (name == "--ziel") {
                b.ziel = *wert;
            } else if (name == "--anbieter-einlesen") {
                b.preisliste = *wert;
                auftraege.push_back(Tauftrag::anbietereinlesen);
            }
        } else if (enthaelt(schalteroptionen, name)) {
            if (wert)
                return Tergebnis::fehler(name + " nimmt keinen Wert");
            if (name == "--csv" || name == "--html") {
                // The same format option twice never gets here, so the comparison catches --csv
                // next to --html in either order.
                const Tformat f = name == "--csv" ? Tformat::csv : Tformat::html;
                if (b.format != Tformat::keins && b.format != f)
                    return Tergebnis::fehler("--csv und --html schlie\xC3\x9F" "en einander aus");
                b.format = f;
            } else if (name == "--start") {
                auftraege.push_back(Tauftrag::start);
            } else if (name == "--stop") {
                auftraege.push_back(Tauftrag::stopp);
            } else if (name == "--status") {
                auftraege.push_back(Tauftrag::status);
            } else if (name == "--help") {
                // Only noted here, not queued as a job, so that it can win over a job on the same
                // line instead of colliding with it.
                hilfe = true;
            } else if (name == "--version") {
                auftraege.push_back(Tauftrag::version);
            } else if (name == "--halbstunden") {
                b.halbstunden = true;
            }
        } else {
            return Tergebnis::fehler("unbekannte Option " + name);
        }
    }
    // Help skips the checks of combinations below, but not the errors of the loop: "--help
    // --kosten 5:30 --stop" shows the help, "--help --kosten" still fails for the missing
    // duration.
    if (hilfe) {
        b.auftrag = Tauftrag::hilfe;
        return b;
    }
    if (auftraege.size() > 1)
        return std::find(auftraege.begin(), auftraege.end(), Tauftrag::anbieterliste) != auftraege.end()
                   ? Tergebnis::fehler("--anbieter braucht mit --kosten und --waehlen einen Namen")
                   : Tergebnis::fehler("nur eine Aufgabe auf einmal");
    // No job at all means the window. Only the window takes the arguments kept for Qt; with any
    // other job the first of them is reported, which also catches a stray word such as the "5" in
    // "--stop 5".
    b.auftrag = auftraege.empty() ? Tauftrag::fenster : auftraege.front();
    if (b.auftrag != Tauftrag::fenster && !b.qtargumente.empty())
        return Tergebnis::fehler("unerwartetes Argument " + b.qtargumente.front());

    // The week map and the ranking take their options by rules of their own.
    const bool wochenauftrag = b.auftrag == Tauftrag::woche || b.auftrag == Tauftrag::billigste;
    // Called for every job, not only for the two, and before the general checks, so its message
    // comes first when both would object.
    if (Tergebnis e = wochenoptionenpruefen(b); !e)
        return e;
    // The providers' options.
    if (b.anbieter && b.auftrag != Tauftrag::kosten && b.auftrag != Tauftrag::waehlen)
        return Tergebnis::fehler("--anbieter NAME gilt nur mit --kosten oder --waehlen");
    if (b.ziel && b.auftrag != Tauftrag::kosten && b.auftrag != Tauftrag::billigste)
        return Tergebnis::fehler("--ziel gilt nur mit --kosten oder --billigste");
    // A destination alone is enough here, "--kosten 5:30 --ziel R50" being valid, but a provider
    // without a destination is not. The options of the built-in grid are shut out, since
    // kostenauftrag goes by the destination first and would ignore them without a word.
    if (b.auftrag == Tauftrag::kosten && (b.anbieter || b.ziel)) {
        if (!b.ziel)
            return Tergebnis::fehler("--kosten mit --anbieter braucht --ziel");
        if (!b.zone.empty() || !b.tarif.empty() || b.eintrag)
            return Tergebnis::fehler("--anbieter und --ziel oder --zone, --tarif und --eintrag, nicht beides");
    }
    // The week map and the ranking are left out because wochenoptionenpruefen has already judged
    // their options. For --kosten the checks below make zone and tariff come as a pair, and
    // kostenauftrag tests only the zone on the strength of that.
    const bool zonetarif = !wochenauftrag && (!b.zone.empty() || !b.tarif.empty());
    if (zonetarif && b.auftrag != Tauftrag::kosten)
        return Tergebnis::fehler("--zone und --tarif gelten nur mit --kosten");
    if (zonetarif && (b.zone.empty() || b.tarif.empty()))
        return Tergebnis::fehler("--zone und --tarif nur zusammen");
    if (zonetarif && b.eintrag)
        return Tergebnis::fehler("--eintrag oder --zone und --tarif, nicht beides");
    if (b.eintrag && !wochenauftrag && b.auftrag != Tauftrag::kosten && b.auftrag != Tauftrag::start &&
        b.auftrag != Tauftrag::waehlen)
        return Tergebnis::fehler("--eintrag gilt nur mit --kosten oder --start");
    if (b.zeitpunkt && !wochenauftrag && b.auftrag != Tauftrag::kosten)
        return Tergebnis::fehler("--zeitpunkt gilt nur mit --kosten");
    if (b.ziel && b.ziel->empty())
        return Tergebnis::fehler("--ziel braucht einen Wert");
    if ((b.jahr || b.format != Tformat::keins) && b.auftrag != Tauftrag::exportieren)
        return Tergebnis::fehler("--jahr, --csv und --html gelten nur mit --export");
    if (b.auftrag == Tauftrag::exportieren) {
        if (b.format == Tformat::keins)
            return Tergebnis::fehler("--export braucht --csv oder --html");
        // True when both or neither are given. With "1996-03" and --jahr both sides are true, with
        // nothing both are false; exactly one of them makes the sides differ and passes.
        if (b.jahr.has_value() == !b.monat.empty())
            return Tergebnis::fehler("--export braucht einen Monat oder --jahr JJJJ");
    }
    return b;
}

std::string gebrauchstext()
{
    // The literals are UTF-8 written as hex escapes. Such an escape takes in every hex digit that
    // follows, so where the next letter is one of a to f the literal is closed and reopened:
    // "\xC3\xA4" "chs" must not be joined, whereas "\xC3\xBChrt" needs no break because h is no
    // hex digit.
    return "Aufruf: kostometer [--datenordner ORDNER] [Qt-Optionen]\n"
           "       kostometer --kosten DAUER [--zone ZONE --tarif TARIF | --eintrag TEXT]\n"
           "                  [--zeitpunkt \"JJJJ-MM-TT hh:mm\"]\n"
           "       kostometer --woche DAUER (--zone ZONE | --eintrag TEXT) [--ab JJJJ-MM-TT]\n"
           "                  [--halbstunden]\n"
           "       kostometer --kosten DAUER --anbieter NAME --ziel ZIEL [--zeitpunkt \"JJJJ-MM-TT hh:mm\"]\n"
           "       kostometer --billigste DAUER [--ziel ZIEL] [--zeitpunkt \"JJJJ-MM-TT hh:mm\"]\n"
           "       kostometer --anbieter | --anbieter-einlesen DATEI\n"
           "       kostometer --export MONAT --csv|--html\n"
           "       kostometer --export --jahr JJJJ --csv|--html\n"
           "       kostometer --start [--eintrag TEXT] | --stop | --status\n"
           "       kostometer --waehlen TEXT [--anbieter NAME]\n"
           "       kostometer --help | --version\n"
           "\n"
           "  --kosten DAUER       Kosten eines Gespr\xC3\xA4" "chs dieser Dauer (5:30 oder 5,5 Minuten);\n"
           "                       ohne --zone/--tarif/--eintrag der ganze Kostenvergleich\n"
           "  --zone ZONE          Ort (bis 95), Nah (bis 95), Fern (bis 95), City, R50, R200,\n"
           "                       Fern oder 1 bis 7\n"
           "  --tarif TARIF        Normal, Billig (bis 95), Freizeit, Vormittag, Nachmittag,\n"
           "                       Mondschein, Nacht oder 1 bis 7\n"
           "  --eintrag TEXT       ein Eintrag des Telefonbuchs, mit seinem eigenen Tarif\n"
           "  --zeitpunkt ZEIT     Beginn des Gespr\xC3\xA4" "chs; ohne Angabe jetzt\n"
           "  --woche DAUER        was ein Gespr\xC3\xA4" "ch dieser Dauer zu jeder Stunde einer Woche\n"
           "                       kostet, und der billigste Beginn in 24 Stunden und 7 Tagen\n"
           "  --ab JJJJ-MM-TT      die Woche dieses Tages; ohne Angabe diese Woche\n"
           "  --halbstunden        jede halbe Stunde eine Spalte\n"
           "  --billigste DAUER    alle Eintr\xC3\xA4ge und Zonen nach den Kosten, billigste zuerst;\n"
           "                       die Zonen des anderen Tarifs darunter ohne Rang\n"
           "  --ziel ZIEL          eine Zone (City, R50, R200, Fern) oder eine Nummer: mit --billigste\n"
           "                       die Telekom und jeder Anbieter, der sie f\xC3\xBChrt, nach den Kosten\n"
           "  --anbieter NAME      ein Anbieter der Preisliste (Telekom: der eingebaute Tarif);\n"
           "                       ohne NAME die Liste der eingelesenen Anbieter\n"
           "  --anbieter-einlesen DATEI  liest eine Preisliste anderer Anbieter ein\n"
           "  --export MONAT       das Protokoll eines Monats (M\xC3\xA4rz.96 oder 1996-03)\n"
           "  --jahr JJJJ          das Protokoll eines ganzen Jahres\n"
           "  --start, --stop      startet oder stoppt im laufenden Kostometer ein Gespr\xC3\xA4" "ch\n"
           "  --status             zeigt, ob im laufenden Kostometer ein Gespr\xC3\xA4" "ch l\xC3\xA4uft\n"
           "                       oder das Modem einen Eintrag w\xC3\xA4hlt\n"
           "  --waehlen TEXT       das laufende Kostometer w\xC3\xA4hlt den Eintrag (Bemerkung oder\n"
           "                       Nummer) mit dem Modem, mit --anbieter \xC3\xBC" "ber dessen Vorwahl\n"
           "  --datenordner ORDNER Ordner des Telefonbuchs und der Monatsdateien\n";
}

// For errors in how the program was called: the reason comes first, then the whole usage text,
// both as error text, and the exit code differs from that of a job that failed.
Tauftragsergebnis gebrauchsfehler(const std::string& grund)
{
    return {"", "kostometer: " + grund + "\n" + gebrauchstext(), endegebrauch};
}

Tauftragsergebnis hilfeauftrag()
{
    return {gebrauchstext(), "", endeok};
}

Tauftragsergebnis versionsauftrag(const std::string& version)
{
    return {"kostometer " + version + "\n", "", endeok};
}


// Accepts one fixed form of 16 characters, such as "1996-03-01 18:30", with leading zeros
// required. The length is tested first, so the fixed positions read after it exist.
std::optional<Tzeitpunkt> zeitpunktlesen(const std::string& t)
{
    // JJJJ-MM-TT hh:mm
    if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':')
        return std::nullopt;
    // Checks for digits before converting, so "+3" or " 3" is no number here. With at most four
    // digits std::stoi cannot overflow, and the later casts to int16_t lose nothing.
    auto zahl = [&](size_t von, size_t laenge) -> std::optional<int> {
        const std::string teil = t.substr(von, laenge);
        if (!ziffern(teil))
            return std::nullopt;
        return std::stoi(teil);
    };
    const auto j = zahl(0, 4), m = zahl(5, 2), d = zahl(8, 2), h = zahl(11, 2), mi = zahl(14, 2);
    // Four digits are the year itself: the calendar would read 0000 to 0099 as 19xx.
    if (!j || *j < kalendererstesjahr || *j > kalenderletztesjahr)
        return std::nullopt;
    // The parts are tested for presence before they are dereferenced, and the year has passed its
    // range by then. The hour ends at 23, so midnight is 00:00 of the next day and "24:00" is
    // refused.
    if (!m || !d || !h || !mi || *h > 23 || *mi > 59 || !datumgueltig(int16_t(*d), int16_t(*m), int16_t(*j)))
        return std::nullopt;
    return Tzeitpunkt{*j, *m, *d, *h, *mi, 0, 0};
}

namespace {

// The grid's name without the additions a user leaves out: "Normal (bis 95)" is also
// "Normal", "Freizeittarif" also "Freizeit", "Vormittagstarif" also "Vormittag".
bool nameerkannt(const std::string& eingabe, std::string name)
{
    // Compares without regard to case, first the full name, then the name with one addition cut
    // off. Any addition that fits counts: from "Vormittagstarif" both "Vormittag" and "Vormittags"
    // are accepted. A name consisting of nothing but the addition is skipped, so an empty input
    // cannot match a remainder.
    const std::string e = klein(eingabe);
    name = klein(name);
    if (e == name)
        return true;
    for (const std::string zusatz : {" (bis 95)", "starif", "tarif"})
        if (name.size() > zusatz.size() && name.compare(name.size() - zusatz.size(), zusatz.size(), zusatz) == 0 &&
            e == name.substr(0, name.size() - zusatz.size()))
            return true;
    return false;
}

}  // namespace

std::optional<Ttarifzeit> bandlesen(const std::string& text)
{
    // A number is the position in allebaender counted from 1, so "1" takes index 0, and "0" or a
    // number past the end gives nothing. The limit of two digits keeps std::stoi in range; longer
    // digit strings go on to the names and fail there.
    if (ziffern(text) && text.size() <= 2) {
        const int n = std::stoi(text);
        return n >= 1 && n <= zeitenzahl ? std::optional(allebaender[size_t(n - 1)]) : std::nullopt;
    }
    // The first band that fits wins, so the order of allebaender decides if two names shorten to
    // the same word.
    for (Ttarifzeit b : allebaender)
        if (nameerkannt(text, zeittext(b)))
            return b;
    return std::nullopt;
}

// Zones of a name, the one it names first: "Fern" is the zone of 1996, and before 1996
// the Fern of the grid's heading, so with a band of the tariff until 1995 that one.
std::vector<Ttarifzone> zonenlesen(const std::string& text)
{
    // Numbers follow the same rule as in bandlesen and give one zone at most. An empty vector
    // means the text names no zone.
    if (ziffern(text) && text.size() <= 2) {
        const int n = std::stoi(text);
        if (n >= 1 && n <= zonenzahl)
            return {allezonen[size_t(n - 1)]};
        return {};
    }
    std::vector<Ttarifzone> zonen;
    // Keeps the order of the first finding and drops repeats. The order matters, because
    // kostenauftrag takes the first zone that has an amount with the chosen band.
    auto hinzu = [&zonen](Ttarifzone z) {
        if (std::find(zonen.begin(), zonen.end(), z) == zonen.end())
            zonen.push_back(z);
    };
    // Full names get a pass of their own before the looser spellings. In a single loop a zone that
    // fits only loosely could come ahead of the one whose exact name was typed.
    for (Ttarifzone z : allezonen)
        if (klein(text) == klein(zonenname(z)))
            hinzu(z);
    // The short and the old spellings: "Ort", the grid's headings, "City 96".
    for (Ttarifzone z : allezonen) {
        // The suffix tells apart an old and a new zone under the same heading: zones until 1995
        // also answer to the heading with " (bis 95)", the others to the heading with " 96".
        const std::string kopf = klein(zonentext(z));
        if (nameerkannt(text, zonenname(z)) || klein(text) == kopf ||
            klein(text) == kopf + (bis1995(z) ? " (bis 95)" : " 96"))
            hinzu(z);
    }
    return zonen;
}

// Width in characters of a UTF-8 text.
size_t breite(const std::string& t)
{
    return zeichenzahl(t);
}

// Pads by characters rather than bytes, so umlauts do not shift a column. A text as wide as w or
// wider comes back uncut; the comparison also keeps the unsigned w - b from wrapping round to a
// huge count.
std::string rechts(const std::string& t, size_t w)
{
    const size_t b = breite(t);
    return b >= w ? t : std::string(w - b, ' ') + t;
}

std::string links(const std::string& t, size_t w)
{
    const size_t b = breite(t);
    return b >= w ? t : t + std::string(w - b, ' ');
}

// Seconds are cut off, not rounded, and the hour wraps at midnight: 66599 gives "18:29", and
// 90000, which is 25 hours, gives "01:00".
std::string uhrzeittext(int32_t sekunde)
{
    char p[16];
    std::snprintf(p, sizeof p, "%02d:%02d", sekunde / 3600 % 24, sekunde / 60 % 60);
    return p;
}

Tauftragsergebnis fehlerergebnis(const std::string& text)
{
    return {"", "kostometer: " + text + "\n", endefehler};
}

// Picks the form of the message by the kind carried in the error: wrong usage gets the usage text
// and its own exit code, anything else only the reason.
Tauftragsergebnis auftragsfehler(const Tergebnis& e)
{
    return e.art<Tauftragsfehler>() == Tauftragsfehler::gebrauch ? gebrauchsfehler(e.grund()) : fehlerergebnis(e.grund());
}

std::string gittertext(Tdauer dauer, const Tzeitpunkt& moment)
{
    // The grid as the window shows it: the headings, the marker at the bands in force and
    // each cell's amount.
    const Tanzeige a = anzeigeberechnen(dauer, std::nullopt, moment);
    // Rows of vectors, not nested arrays of strings: clang 14 crashes on the constant
    // evaluation of the latter's initialiser in the sanitized build.
    std::vector<std::vector<std::string>> zellen(gitterzeilen, std::vector<std::string>(gitterspalten));
    // The layout rests on the enum values: a band's value is its row, a zone's value plus one its
    // column. Row 0 holds the headings, column 0 the band names and column 1 the marker, so
    // renumbering either enum would write amounts or names over these.
    zellen[0][0] = kostenvergleichtext;
    for (Ttarifzone zone : allezonen)
        zellen[0][static_cast<size_t>(zone) + 1] = zonentext(zone);
    for (Ttarifzeit band : allebaender) {
        zellen[static_cast<size_t>(band)][0] = zeittext(band);
        zellen[static_cast<size_t>(band)][1] = bandmarkiert(a, band) ? bandmarke : "";
    }
    // Runs after the labels and writes only where the display has an amount, so headings, names
    // and marker keep their cells and a combination without a price stays blank.
    for (size_t r = 0; r < zellen.size(); ++r)
        for (size_t c = 0; c < zellen[r].size(); ++c)
            if (a.betraege[r][c])
                zellen[r][c] = betragtext(*a.betraege[r][c]);
    // Starts from zeros and takes the widest cell of each column, counted in characters. The
    // padding below subtracts a cell's width from it, which cannot go below zero because every
    // cell went into the maximum.
    std::array<size_t, gitterspalten> breiten{};
    for (const auto& zeile : zellen)
        for (int c = 0; c < gitterspalten; ++c)
            breiten[c] = std::max(breiten[c], breite(zeile[c]));
    std::string text;
    for (const auto& zeile : zellen) {
        std::string z;
        for (int c = 0; c < gitterspalten; ++c) {
            const std::string& zelle = zeile[c];
            const std::string fuell(breiten[c] - breite(zelle), ' ');
            if (c > 0)
                z += "  ";
            // Names left, marker and amounts right, as the grid aligns its cells.
            z += c == 0 ? zelle + fuell : fuell + zelle;
        }
        // A blank last cell would otherwise leave padding at the end of the line.
        while (!z.empty() && z.back() == ' ')
            z.pop_back();
        text += z + "\n";
    }
    return text;
}

// Common to the jobs that take a duration and a moment. The given jetzt applies only without
// --zeitpunkt; a moment that cannot be read is an error and never falls back to now. Both errors
// are marked as wrong usage, which auftragsfehler turns into the usage text.
Twert<Tgespraechsangabe> gespraechsangabe(const Tbefehl& befehl, const Tzeitpunkt& jetzt)
{
    const auto dauer = dauerwert(befehl.dauer);
    if (!dauer)
        return Tergebnis::fehler(Tauftragsfehler::gebrauch,
                                 "ung\xC3\xBCltige Dauer " + befehl.dauer + " (z. B. 5:30 oder 5,5)");
    Tzeitpunkt moment = jetzt;
    if (befehl.zeitpunkt) {
        const auto z = zeitpunktlesen(*befehl.zeitpunkt);
        if (!z)
            return Tergebnis::fehler(Tauftragsfehler::gebrauch,
                                     "ung\xC3\xBCltiger Zeitpunkt " + *befehl.zeitpunkt + " (JJJJ-MM-TT hh:mm, Jahre " +
                                         std::to_string(kalendererstesjahr) + " bis " +
                                         std::to_string(kalenderletztesjahr) + ")");
        moment = *z;
    }
    return Tgespraechsangabe{*dauer, moment};
}

// Goes from the most specific question to the general one: a destination, then zone and tariff,
// then an entry of the phone book, and with none of these the whole grid. befehlszeilelesen has
// ruled out mixtures, so the order hides no option.
Tauftragsergebnis kostenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt)
{
    const Twert<Tgespraechsangabe> angabe = gespraechsangabe(befehl, jetzt);
    if (!angabe)
        return auftragsfehler(angabe.ergebnis());
    const Tdauer dauer = angabe->dauer;
    const Tzeitpunkt moment = angabe->beginn;

    if (befehl.ziel)
        return anbieterkostenauftrag(befehl, pfade, dauer, moment);

    if (!befehl.zone.empty()) {
        const auto band = bandlesen(befehl.tarif);
        if (!band)
            return gebrauchsfehler("unbekannter Tarif " + befehl.tarif);
        // A name can stand for several zones, tried in order until one has an amount in this band.
        // "Fern" with a band of the tariff until 1995 thus passes over the zone of 1996 and is
        // priced as the old one. If none has an amount, the pair does not exist in the grid.
        const auto zonen = zonenlesen(befehl.zone);
        if (zonen.empty())
            return gebrauchsfehler("unbekannte Zone " + befehl.zone);
        // The grid's cell of that band and zone, as the window shows it.
        for (Ttarifzone zone : zonen)
            if (const auto betrag = kosten(Tbandzone{*band, zone}, beginnvon(moment), dauer).betrag)
                return {betragtext(*betrag) + "\n", "", endeok};
        return gebrauchsfehler("die Zone " + befehl.zone + " gibt es im Tarif " + zeittext(*band) +
                               " nicht");
    }

    if (befehl.eintrag) {
        const fs::path datei = pfade.telefonbuchdatei();
        Ttelefonbuch buch;
        // A missing phone book gets words of its own; other failures to read it carry the reason
        // from the load.
        if (const Tergebnis gelesen = buch.buchladen(datei); fehlt(gelesen))
            return fehlerergebnis(datei.string() + ": kein Telefonbuch");
        else if (!gelesen)
            return fehlerergebnis(datei.string() + ": " + gelesen.grund());
        const Twert<int> position = buch.eintragfinden(*befehl.eintrag);
        if (!position)
            return fehlerergebnis(position.grund() + " (" + datei.string() + ")");
        // Priced by the tariff stored with the entry. Where that gives no amount, the output is an
        // empty line and the exit code is still the good one.
        const Tkosten k = kosten(buch.eintrag(*position).tarif(), beginnvon(moment), dauer);
        return {(k.betrag ? betragtext(*k.betrag) : std::string()) + "\n", "", endeok};
    }

    return {gittertext(dauer, moment), "", endeok};
}

// With a function in ausgabe the export goes to it piece by piece and the returned output stays
// empty; without one the pieces are collected in the result. On an error the collected text is
// dropped, but pieces already passed to the function cannot be taken back.
Tauftragsergebnis exportauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt,
                                const std::function<void(std::string_view)>& ausgabe)
{
    std::optional<int> jahr, monat;
    std::string name;
    // Leaves one of two states that the filter below counts on: either name is set, or jahr is
    // set, with monat only for the form JJJJ-MM. "1996-03" gives 1996 and 3; --jahr 1996 leaves
    // the month open and so fits all months of that year.
    if (befehl.jahr) {
        if (befehl.jahr->size() != 4 || !ziffern(*befehl.jahr))
            return gebrauchsfehler("ung\xC3\xBCltiges Jahr " + *befehl.jahr + " (JJJJ)");
        jahr = std::stoi(*befehl.jahr);
    } else if (befehl.monat.size() == 7 && befehl.monat[4] == '-' && ziffern(befehl.monat.substr(0, 4)) &&
               ziffern(befehl.monat.substr(5))) {
        jahr = std::stoi(befehl.monat.substr(0, 4));
        monat = std::stoi(befehl.monat.substr(5));
        if (*monat < 1 || *monat > 12)
            return gebrauchsfehler("ung\xC3\xBC" "ltiger Monat " + befehl.monat);
    } else {
        // A name of the folder's own files, never a path.
        int m = 0, j = 0;
        // The numbers m and j are only needed to learn whether the name is that of a month file.
        // The file itself is found later by comparing names with those in the folder, not by
        // opening the typed text.
        if (befehl.monat.find('/') != std::string::npos ||
            !monatsdateimonat(befehl.monat, jetzt.jahr, m, j))
            return gebrauchsfehler("ung\xC3\xBCltiger Monat " + befehl.monat + " (JJJJ-MM oder M\xC3\xA4rz.96)");
        name = befehl.monat;
    }

    // A folder that is there but cannot be listed holds no month file we could know of.
    std::error_code ordnerfehler;
    // Opened only to learn whether the folder can be listed. A missing folder is let through at
    // this point and does not count as a read error.
    fs::directory_iterator ordner(pfade.programmverzeichnis, ordnerfehler);
    if (ordnerfehler && ordnerfehler != std::errc::no_such_file_or_directory)
        return fehlerergebnis(pfade.programmverzeichnis.string() + ": " + systemgrund(ordnerfehler.value()));
    // The list is newest first; the export runs oldest first, as the viewer's does.
    const std::vector<Tmonat> monate = monatelisten(pfade.programmverzeichnis, jetzt.jahr);
    std::vector<fs::path> dateien;
    std::string titel;
    for (auto m = monate.rbegin(); m != monate.rend(); ++m) {
        const bool passt = name.empty() ? m->jahr == *jahr && (!monat || m->monat == *monat)
                                        : m->datei.filename() == fs::path(name);
        if (!passt)
            continue;
        // Files come oldest first, so the title is set once, by the first that fits. A whole year
        // is titled by the year, a single month by its display name.
        if (dateien.empty())
            titel = "Protokoll " + (befehl.jahr ? *befehl.jahr : m->anzeige);
        dateien.push_back(m->datei);
    }
    if (dateien.empty())
        return fehlerergebnis("keine Monatsdatei f\xC3\xBCr " + (befehl.jahr ? *befehl.jahr : befehl.monat) + " in " +
                              pfade.programmverzeichnis.string());
    // One month at a time: a year of large months is never held at once.
    Tauftragsergebnis ergebnis{"", "", endeok};
    // The fallback writes into ergebnis by reference, so ergebnis has to be declared before it and
    // outlive the export run.
    const Tausgabe ziel = ausgabe ? ausgabe : Tausgabe([&ergebnis](std::string_view teil) { ergebnis.ausgabe += teil; });
    const Texportlauf lauf = monateexportieren(
        dateien, befehl.format == Tformat::html ? Texportformat::html : Texportformat::csv, titel, ziel);
    if (!lauf.ergebnis)
        return fehlerergebnis(lauf.datei.string() + (zugross(lauf.ergebnis) ? ": zu gro\xC3\x9F" : ": nicht lesbar"));
    return ergebnis;
}

// Takes the environment as parameters, so the decision depends on nothing but its arguments; null
// and empty both count as not set. A "-platform" in the Qt arguments overrides qtplattform, the
// last one wins, and one at the very end without a value is ignored.
Tergebnis anzeigepruefen(const std::vector<std::string>& qtargumente, const char* qtplattform, const char* display,
                         const char* wayland)
{
    const bool x11 = display && *display;
    const bool waylandda = wayland && *wayland;
    std::string plattform = qtplattform ? qtplattform : "";
    for (size_t i = 0; i + 1 < qtargumente.size(); ++i)
        if (qtargumente[i] == "-platform")
            plattform = qtargumente[i + 1];
    // "wayland;xcb" lets Qt try each; "xcb:option" carries the plugin's options.
    bool moeglich = plattform.empty() && (x11 || waylandda);
    size_t anfang = 0;
    // Tries the names between semicolons until one can work. For "wayland;xcb" with only DISPLAY
    // set, the first name fails, anfang moves to 8, and "xcb" succeeds. The minimum replaces
    // find's npos for the last name, so anfang ends just past the text and the loop stops. An
    // empty name never counts as possible.
    while (!plattform.empty() && anfang <= plattform.size() && !moeglich) {
        const size_t ende = std::min(plattform.find(';', anfang), plattform.size());
        std::string name = plattform.substr(anfang, ende - anfang);
        name = name.substr(0, name.find(':'));
        if (name.rfind("xcb", 0) == 0)
            moeglich = x11;
        else if (name.rfind("wayland", 0) == 0)
            moeglich = waylandda;
        else
            moeglich = !name.empty();  // offscreen, minimal, vnc, eglfs, linuxfb: no display to find
        anfang = ende + 1;
    }
    if (moeglich)
        return {};
    return Tergebnis::fehler("Das Fenster des Kostometers braucht eine Anzeige, und hier ist keine "
                             "(weder DISPLAY noch WAYLAND_DISPLAY gesetzt" +
                             (plattform.empty() ? std::string() : ", Qt-Plattform " + plattform) +
                             ").\nOhne Anzeige laufen: kostometer --kosten, --export, --stop, --status, --start an ein "
                             "laufendes Kostometer, --help und --version.");
}

Tergebnis anzeigepruefen(const std::vector<std::string>& qtargumente)
{
    return anzeigepruefen(qtargumente, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                        std::getenv("WAYLAND_DISPLAY"));
}

// Checks the folder only when it was named on the command line and the job reads from it. A
// mistyped folder then gives a clear error instead of looking like one without data.
Twert<Tprogrammpfade> auftragspfade(const Tbefehl& befehl)
{
    // The import writes the store, and makes its folder as the window does.
    Tprogrammpfade pfade = programmpfadeermitteln(befehl.datenordner, befehl.auftrag == Tauftrag::anbietereinlesen);
    const bool liest = befehl.auftrag == Tauftrag::kosten || befehl.auftrag == Tauftrag::woche ||
                       befehl.auftrag == Tauftrag::billigste || befehl.auftrag == Tauftrag::exportieren ||
                       befehl.auftrag == Tauftrag::status || befehl.auftrag == Tauftrag::anbieterliste;
    if (!liest || befehl.datenordner.empty())
        return pfade;
    std::error_code fehler;
    const fs::file_status art = fs::status(pfade.programmverzeichnis, fehler);
    // Asked before the error code, because status may set that code for a missing path too; the
    // other way round the missing folder would get the system's general message.
    if (art.type() == fs::file_type::not_found)
        return Tergebnis::fehler(Tauftragsfehler::fehler, "der Datenordner " + pfade.programmverzeichnis.string() + " fehlt");
    if (fehler)
        return Tergebnis::fehler(Tauftragsfehler::fehler,
                                 pfade.programmverzeichnis.string() + ": " + systemgrund(fehler.value()));
    if (art.type() != fs::file_type::directory)
        return Tergebnis::fehler(Tauftragsfehler::fehler, pfade.programmverzeichnis.string() + " ist kein Ordner");
    return pfade;
}

Tergebnis meterstarten(const fs::path& programm, const fs::path& datenordner)
{
    // Without a screen the window could not open; the caller says so at once.
    if (Tergebnis anzeige = anzeigepruefen({}); !anzeige)
        return anzeige;
    // Twice forked, so the meter is nobody's child here and leaves no zombie behind.
    const pid_t kind = ::fork();
    if (kind < 0)
        return Tergebnis::systemfehler(errno);
    if (kind == 0) {
        // The first child ends at once, so the wait below is short, and the second is taken over
        // by the system. It leaves through _exit, because a normal exit would run the caller's
        // exit handlers and flush its copied output buffers a second time.
        if (::fork() != 0)
            ::_exit(0);
        ::setsid();
        // Without this the meter would keep the caller's terminal or pipe open, and a program
        // reading this command's output to its end would wait until the meter closes. dup2 does
        // not copy the close-on-exec flag, so the duplicates survive execv while the extra
        // descriptor goes.
        const int leer = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (leer >= 0) {
            ::dup2(leer, 0);
            ::dup2(leer, 1);
            ::dup2(leer, 2);
        }
        // argv only points into these two strings, so they must live until execv. The casts are
        // there for execv's parameter type; it does not change the texts.
        const std::string name = programm.string();
        const std::string ordner = datenordner.string();
        std::vector<char*> argv{const_cast<char*>(name.c_str())};
        if (!datenordner.empty()) {
            argv.push_back(const_cast<char*>("--datenordner"));
            argv.push_back(const_cast<char*>(ordner.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(name.c_str(), argv.data());
        ::_exit(127);
    }
    // Repeated when a signal interrupts the wait, or the child would stay uncollected. The status
    // is that of the first child alone and says nothing about execv in the second; fernauftrag
    // learns whether the meter runs by asking its socket.
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Tergebnis::fehler(programm.string() + " l\xC3\xA4sst sich nicht starten");
    return {};
}

// Sends one request to the running meter and turns its answer into text. For a start without a
// meter it calls starten and then repeats the same request, so the call is begun by the request
// and not by the launch. wartezeit is in milliseconds.
Tauftragsergebnis fernauftrag(const Tbefehl& befehl, const std::function<Tergebnis()>& starten, int wartezeit)
{
    Tfernanfrage anfrage;
    // Everything that is not start, stop or dial becomes a status request, so a new remote job
    // needs its own case here.
    anfrage.art = befehl.auftrag == Tauftrag::start     ? Tfernart::start
                  : befehl.auftrag == Tauftrag::stopp   ? Tfernart::stopp
                  : befehl.auftrag == Tauftrag::waehlen ? Tfernart::waehlen
                                                        : Tfernart::status;
    anfrage.eintrag = befehl.eintrag.value_or("");
    anfrage.anbieter = befehl.anbieter.value_or("");
    const Twert<std::string> zeile = fernanfragetext(anfrage);
    if (!zeile)
        return gebrauchsfehler(zeile.grund());
    const Twert<fs::path> ort = fernsocketort();
    if (!ort)
        return fehlerergebnis(ort.grund());
    const fs::path pfad = *ort;

    Twert<std::string> antwort = fernanfragen(pfad, *zeile);
    // Holds antwort by reference and so judges the latest answer each time, also after the loop
    // below has replaced it. Only the error "no meter" counts; other errors are left for the check
    // after this block.
    const auto keinmeter = [&antwort] { return !antwort && antwort.art<Tfernfehlerart>() == Tfernfehlerart::keinmeter; };
    if (keinmeter()) {
        // Only a start opens the meter: a dial-out begun in a window nobody asked for is not.
        if (anfrage.art != Tfernart::start)
            return {"Kein Kostometer l\xC3\xA4uft.\n", "", endefehler};
        // The same words whatever kept it from starting: most often it is the missing screen.
        if (!starten())
            return fehlerergebnis("Kein Kostometer l\xC3\xA4uft, und es l\xC3\xA4sst sich hier nicht starten "
                                  "(ohne DISPLAY oder WAYLAND_DISPLAY kein Fenster)");
        // The new meter needs a moment for its window and its socket.
        const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(wartezeit);
        // Asks at least once, even with a wartezeit of 0, and sleeps before each try: 3000 ms
        // allows at most 30 tries. The steady clock keeps the limit independent of changes to the
        // system time. An answer or an error of another kind ends the loop early.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            antwort = fernanfragen(pfad, *zeile);
        } while (keinmeter() && std::chrono::steady_clock::now() < frist);
        if (keinmeter())
            return fehlerergebnis("Das gestartete Kostometer meldet sich nicht");
    }
    if (!antwort)
        return fehlerergebnis(antwort.grund());
    // The answer to a dial request is looked for first, and its text is passed on as it is. Only
    // what is not one of these is read as a status, where a refusal by fernantwortlesen becomes
    // the job's error.
    if (const auto wahl = fernwahllesen(*antwort))
        return {*wahl + "\n", "", endeok};
    const Twert<Tfernstatus> gelesen = fernantwortlesen(*antwort);
    if (!gelesen)
        return fehlerergebnis(gelesen.grund());
    return {fernstatusmeldung(*gelesen), "", endeok};
}
