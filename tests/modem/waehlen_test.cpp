// The dial-out against a Hayes modem on a pseudo-terminal pair: the bytes it is sent,
// its answers, the redial on the stepped clock, the lock, and every way it can end.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "hayesmodem.h"
#include "ptyleitung.h"
#include "modem/portsperre.h"
#include "modem/waehlen.h"
#include "stelluhr.h"

namespace fs = std::filesystem;

namespace {

// Drives a dial-out object against a simulated modem whose answers come through a pseudo-terminal,
// so the tests see the bytes, states, messages and lock files that a real call would leave. A test
// starts the dial-out, and the pump then carries bytes both ways: the modem answers what it has
// read, and the answer goes into the dial-out, which may send its next command. Time moves when a
// test steps the clock, which ticks the dial-out and pumps again. The tests without the fixture
// check the text functions underneath. Cases in one test share the modem and dial-out, so each
// must leave port and lock free.
class Wahl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(modem.bereit());
        // mkdtemp writes the made name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char muster[] = "/tmp/sperreXXXXXX";
        ASSERT_NE(::mkdtemp(muster), nullptr);
        sperrordner = muster;
        // Built last, because it takes the folder name that has just been made.
        v.emplace(uhr, leitung, sperrordner);
        auftrag.nummer = "030/123 45-67";
    }
    void TearDown() override
    {
        // The dial-out goes before its folder: its end may still hang up and remove the lock file
        // in there.
        v.reset();
        fs::remove_all(sperrordner);
    }

    // A few passes of the line: the modem answers what it got, the dial-out reads it.
    void pumpen()
    {
        // A command sent in reply to an answer is seen by the modem in the next pass. Two init
        // lines and the dial command, each waiting for the answer before it, therefore take three
        // passes.
        for (int i = 0; i < 3; ++i) {
            modem.bedienen();
            // The dial-out may close the port while it handles an answer. The modem's turn comes
            // before this check, so it still reads what was sent just before the close.
            if (leitung.fd < 0)
                return;
            if (const auto bytes = leitung.lesen())
                v->empfangen(*bytes);
            else
                v->leitungsfehler(leitung.grund);
        }
    }
    void sekunden(int64_t s)
    {
        // The order matters: the tick must see the new time, and what it sends is then answered in
        // the pump. The clock jumps in one step with a single tick, however many seconds are
        // given.
        uhr.vorstellensekunden(s);
        v->ticken();
        pumpen();
    }
    Tergebnis beginnen()
    {
        // The result is taken before the pump and tells only whether the dial-out could start.
        // With a busy line it is true although the dial-out has already ended when this returns.
        const Tergebnis e = v->beginnen(modem.geraet(), auftrag);
        pumpen();
        return e;
    }
    // The hang-up of a modem that may be online: guard time, "+++", guard time, the
    // hang-up command and the wait for its answer, each on the stepped clock.
    void abbauabwarten()
    {
        // Four steps of 2 s are enough for the whole hang-up; the limit keeps a port that is not
        // released from looping here for good.
        for (int i = 0; i < 4 && v->haeltport(); ++i)
            sekunden(2);
        // Reads what was sent right before the port closed, so that the modem's record is
        // complete.
        modem.bedienen();
    }
    // For the device /dev/pts/3 this is LCK..pts_3 in the test's own folder.
    fs::path sperrdatei() const { return sperrordner / ("LCK.." + sperrname(modem.geraet())); }
    static std::string pidzeile(long pid)
    {
        // The process id stands right-aligned in ten columns: 1234 gets six blanks before it. An
        // id of more than ten digits would wrap the unsigned difference.
        const std::string p = std::to_string(pid);
        return std::string(10 - p.size(), ' ') + p + "\n";
    }
    std::optional<std::string> sperrinhalt() const
    {
        // No value means that there is no lock file, an empty string that there is one without
        // content.
        std::ifstream ein(sperrdatei());
        if (!ein)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(ein), {});
    }
    // Ended by itself, the port closed and the lock gone.
    void beendeterwarten(const std::string& anfang) const
    {
        EXPECT_FALSE(v->aktiv());
        // Compares only the beginning, so a message may go on with advice; a message shorter than
        // that fails without throwing.
        EXPECT_EQ(v->meldung().substr(0, anfang.size()), anfang) << v->meldung();
        EXPECT_EQ(leitung.fd, -1) << "port left open";
        EXPECT_FALSE(fs::exists(sperrdatei())) << "lock left behind";
    }

    Thayesmodem modem;
    Tptyleitung leitung;
    Tstelluhr uhr{Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}};
    fs::path sperrordner;
    // Optional, so that it can be made after the lock folder and a test can destroy it early to
    // play the end of the program.
    std::optional<Twahlvorgang> v;
    Twahlauftrag auftrag;
};

TEST(Modemtext, NotationNumberAndDialCommand)
{
    EXPECT_EQ(modemnotation("ath0^m"), "ath0\r");
    // A caret and a letter give the control character in either case, x being 0x18. A doubled
    // caret gives one caret, and a lone one at the end stays.
    EXPECT_EQ(modemnotation("^x^M^^a^"), std::string("\x18\r^a^"));
    // The commands are split at the carriage return and the empty one between two returns is
    // dropped. A last command without a return gets one, as the next line shows.
    EXPECT_EQ(modembefehle("ATZ^mAT&F^m^m"), (std::vector<std::string>{"ATZ\r", "AT&F\r"}));
    EXPECT_EQ(modembefehle("ATE0"), std::vector<std::string>{"ATE0\r"});
    EXPECT_TRUE(modembefehle("").empty());

    // Blanks, slashes, dashes, dots and brackets fall away and a leading plus becomes 00, while
    // commas, # and * stay. Letters and a semicolon refuse the whole number, so no second command
    // can ride in on it. A number with nothing left to dial is refused too.
    const struct { const char* nummer; std::optional<std::string> gewaehlt; } nummern[] = {
        {"030/123 45-67", "0301234567"},
        {"(0 30) 12.34", "0301234"},
        {"+49 30 1234", "0049301234"},
        {"0,,123#*", "0,,123#*"},
        {"0800-FLOWERS", std::nullopt},
        {"030;ATH", std::nullopt},
        {" / - ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& n : nummern)
        EXPECT_EQ(waehlnummer(n.nummer), n.gewaehlt) << n.nummer;

    Twahlauftrag a;
    // The closing semicolon keeps a Hayes modem in command state after dialling, so it answers OK
    // instead of waiting for a carrier. Line ends within prefix or suffix are dropped, as they
    // would cut the command in two.
    const struct { const char* verfahren; const char* vor; const char* nach; const char* befehl; } befehle[] = {
        {"ATDT", "", "", "ATDT0301234;\r"},
        {"ATDP", "0,", "", "ATDP0,0301234;\r"},
        {"ATX3DT", "", "#", "ATX3DT0301234#;\r"},
        {"ATDT", "\r0", "\n", "ATDT00301234;\r"},
    };
    for (const auto& b : befehle) {
        a.wahlverfahren = b.verfahren;
        a.vordernummer = b.vor;
        a.nachdernummer = b.nach;
        EXPECT_EQ(waehlbefehl(a, "0301234"), b.befehl);
    }
    // Port 2 is ttyS1, since the kernel counts from 0. A path given by the user wins over the port
    // number, and port 0 without a path means no device.
    EXPECT_EQ(waehlgeraet(2, ""), "/dev/ttyS1");
    EXPECT_EQ(waehlgeraet(2, "/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(waehlgeraet(0, ""), "");
}

TEST(Modemtext, AnswersInWordsAndDigitsAcrossReads)
{
    Tantwortleser leser;
    using A = Tmodemantwort;
    // The echo ends at its carriage return and the empty lines after it give no answer. The O
    // stays in the reader until the next call completes it to OK, so one reader must serve the
    // whole stream.
    EXPECT_EQ(leser.lesen("ATDT123;\r\r\nO"), std::vector<A>{A::sonstige}) << "the echo";
    EXPECT_EQ(leser.lesen("K\r\n"), std::vector<A>{A::ok});
    // Digits count like words, 7 as BUSY and 4 as ERROR. Case does not matter, and CONNECT is
    // known with a speed behind it.
    EXPECT_EQ(leser.lesen("\r\nBUSY\r\n7\r\nno dialtone\r\nNO CARRIER\r\n4\r\nNO ANSWER\r\nCONNECT 9600\r\nRING\r\n"),
              (std::vector<A>{A::busy, A::busy, A::nodialtone, A::nocarrier, A::error, A::noanswer, A::connect, A::ring}));
    EXPECT_EQ(leser.lesen("ATZ\r"), std::vector<A>{A::sonstige});
}

TEST_F(Wahl, TheModemIsSentTheInitThenTheDialCommandAndHangsUpAtStart)
{
    const struct { const char* name; const char* verfahren; const char* init; const char* vor; const char* nach;
                   bool echo; std::vector<std::string> befehle; } faelle[] = {
        {"Tonwahl", "ATDT", "", "", "", false, {"ATDT0301234567;"}},
        {"Pulswahl with init, echoed", "ATDP", "ATZ^m", "", "", true, {"ATZ", "ATDP0301234567;"}},
        {"own prefix, prefix and suffix, two init lines", "ATX3DT", "ATZ^mATE0V1", "0,", "#", false,
         {"ATZ", "ATE0V1", "ATX3DT0,0301234567#;"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The modem keeps its records over the cases, and the comparison below is with the
        // complete list.
        modem.befehle.clear();
        modem.empfangen.clear();
        auftrag.wahlverfahren = f.verfahren;
        auftrag.modeminit = f.init;
        auftrag.vordernummer = f.vor;
        auftrag.nachdernummer = f.nach;
        modem.echo = f.echo;
        ASSERT_TRUE(beginnen());
        EXPECT_EQ(modem.befehle, f.befehle);
        // The modem's OK to the dial command leads here; from now on the user has to lift the
        // handset.
        EXPECT_EQ(v->stand(), Twahlstand::gewaehlt);
        EXPECT_EQ(v->zustandstext(), "Gew\xC3\xA4hlt: H\xC3\xB6rer abnehmen, dann Start");
        EXPECT_EQ(sperrinhalt(), pidzeile(::getpid())) << "the UUCP lock while it dials";

        // The modem has answered and is in command state, so the hang-up command goes out without
        // guard times and the clock need not be stepped.
        v->auflegen();
        pumpen();
        modem.bedienen();
        EXPECT_EQ(modem.befehle.back(), "ath0");
        EXPECT_EQ(modem.empfangen.substr(modem.empfangen.size() - 5), "ath0\r");
        EXPECT_FALSE(v->aktiv());
        // A hang-up by the user is no failure and leaves no message.
        EXPECT_EQ(v->meldung(), "");
        EXPECT_EQ(leitung.fd, -1);
        EXPECT_FALSE(fs::exists(sperrdatei()));
    }
}

TEST_F(Wahl, TheStateTextNamesTheNumberWhileTheModemDials)
{
    // Without an answer the dial-out stays in the dialling state, and it cannot know whether the
    // modem is online. That is why the hang-up below begins with +++.
    modem.stumm = true;
    auftrag.modemhangup = "ATH^m^x";
    ASSERT_TRUE(beginnen());
    EXPECT_EQ(v->stand(), Twahlstand::waehlt);
    EXPECT_EQ(v->zustandstext(), "W\xC3\xA4hlt 0301234567\xE2\x80\xA6");
    // This ends the dial-out for the user, while the port and the hang-up live on until the guard
    // times have passed.
    v->auflegen();
    EXPECT_FALSE(v->aktiv()) << "the dial-out ends at once";
    abbauabwarten();
    // The last nine bytes are three for +++, four for ATH with its return, and two for the control
    // character, which gets a return of its own.
    EXPECT_EQ(modem.empfangen.substr(modem.empfangen.size() - 9), std::string("+++ATH\r\x18\r"));
}

// The program that ends while a hang-up waits out its guard time still sends the hang-up
// command and closes the port (dropping DTR), without waiting.
TEST_F(Wahl, AnEndDuringTheHangUpSendsTheHangUpCommandAndCloses)
{
    modem.stumm = true;
    ASSERT_TRUE(beginnen());
    v->auflegen();
    EXPECT_TRUE(v->haeltport());
    // Destroying the object plays the end of the program; the clock is not stepped, so nothing can
    // be waiting for it.
    v.reset();
    modem.bedienen();
    EXPECT_EQ(modem.befehle.back(), "ath0");
    EXPECT_EQ(leitung.fd, -1);
    EXPECT_FALSE(fs::exists(sperrdatei()));
}

TEST_F(Wahl, BusyAndNoAnswerRedialAfterTheIntervalAtMostTenTimes)
{
    const struct { const char* antwort; const char* text; } faelle[] = {
        {"BUSY", "Besetzt"},
        {"NO ANSWER", "Niemand nimmt ab"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.antwort);
        modem.befehle.clear();
        modem.waehlantwort = f.antwort;
        auftrag.wahlwiederholung = true;
        auftrag.wahlintervall = 45;
        ASSERT_TRUE(beginnen());
        // Before each round as many tries are done as the counter says. The steps of 30, 14 and 1
        // s make up the 45 s, and the last second sets off the next try.
        for (int versuch = 1; versuch < wahlversuche; ++versuch) {
            ASSERT_EQ(v->stand(), Twahlstand::pause) << versuch;
            EXPECT_EQ(modem.waehlbefehle(), versuch);
            EXPECT_EQ(v->zustandstext(), std::string(f.text) + " \xE2\x80\x93 neuer Versuch in 45 s");
            EXPECT_EQ(leitung.fd, -1) << "the port is free between tries";
            EXPECT_FALSE(fs::exists(sperrdatei()));
            sekunden(30);
            EXPECT_EQ(v->zustandstext(), std::string(f.text) + " \xE2\x80\x93 neuer Versuch in 15 s");
            sekunden(14);
            EXPECT_EQ(modem.waehlbefehle(), versuch) << "not before the interval";
            sekunden(1);
        }
        EXPECT_EQ(modem.waehlbefehle(), wahlversuche);
        // The count runs on over both cases, 10 and then 20, as each try opens the port once.
        EXPECT_EQ(leitung.oeffnungen % wahlversuche, 0);
        beendeterwarten(std::string(f.text) + " \xE2\x80\x93 nach 10 Versuchen aufgegeben");
        // An hour later there is still no eleventh try.
        sekunden(3600);
        EXPECT_EQ(modem.waehlbefehle(), wahlversuche);
    }
}

TEST_F(Wahl, WithoutRedialABusyLineEndsTheDialOutAndTheIntervalIsHeldToItsRange)
{
    modem.waehlantwort = "BUSY";
    ASSERT_TRUE(beginnen());
    beendeterwarten("Besetzt");
    EXPECT_EQ(modem.waehlbefehle(), 1);

    auftrag.wahlwiederholung = true;
    // An interval of 5 s is raised to the lower limit of 30 s.
    auftrag.wahlintervall = 5;
    ASSERT_TRUE(beginnen());
    EXPECT_EQ(v->zustandstext(), "Besetzt \xE2\x80\x93 neuer Versuch in 30 s");
    v->auflegen();
    EXPECT_FALSE(v->aktiv());
    sekunden(60);
    // One call came from the first part and one from the try before the cancel.
    EXPECT_EQ(modem.waehlbefehle(), 2) << "a cancelled redial dials no more";
}

TEST_F(Wahl, EachAnswerThatEndsTheDialOutGivesItsReason)
{
    // Some texts are split after the opening quotation mark because a hex escape takes in all hex
    // digits that follow, and the A of the command would be one of them.
    const struct { const char* name; std::string init, waehl; const char* meldung; } faelle[] = {
        {"no dial tone", "OK", "NO DIALTONE", "Kein Freizeichen"},
        {"no dial tone, written with a blank", "OK", "NO DIAL TONE", "Kein Freizeichen"},
        {"no carrier", "OK", "NO CARRIER", "Keine Verbindung"},
        {"dial refused", "OK", "ERROR", "Das Modem lehnt den W\xC3\xA4hlbefehl \xE2\x80\x9E" "ATDT0301234567;\xE2\x80\x9C ab"},
        {"init refused", "ERROR", "OK", "Das Modem lehnt die Initialisierung \xE2\x80\x9E" "ATZ\xE2\x80\x9C ab"},
    };
    auftrag.modeminit = "ATZ";
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        modem.initantwort = f.init;
        modem.waehlantwort = f.waehl;
        ASSERT_TRUE(beginnen());
        beendeterwarten(f.meldung);
        modem.bedienen();  // the answer to the hang-up
    }
}

TEST_F(Wahl, ASilentModemEndsTheDialOutAfterFiveSeconds)
{
    // The dial command has the time of what it dials on top, 2 s a character: the number's
    // 10 digits and what follows it, pauses too.
    const struct { const char* init; const char* nach; int sekunden; } faelle[] = {
        {"ATZ", "", 5},
        {"", "", 5 + 10 * 2},
        {"", ",,#", 5 + 13 * 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.init) + "|" + f.nach);
        modem.stumm = true;
        auftrag.modeminit = f.init;
        auftrag.nachdernummer = f.nach;
        ASSERT_TRUE(beginnen());
        // One second before the limit it must still wait. With the number's 10 digits and the
        // three characters after it the limit is 5 + 26 = 31 s, so it waits at 30 s and gives up
        // at 31 s.
        sekunden(f.sekunden - 1);
        EXPECT_TRUE(v->aktiv());
        sekunden(1);
        EXPECT_FALSE(v->aktiv());
        // Giving up ends the dial-out but not yet the hang-up, and the check below wants port and
        // lock gone.
        abbauabwarten();
        beendeterwarten("Modem antwortet nicht");
    }
}

TEST_F(Wahl, AnUnansweredHandsetHangsUpAfterFiftySeconds)
{
    ASSERT_TRUE(beginnen());
    // The 50 s count from the modem's OK, which came in the start's own pump without any time
    // passing.
    sekunden(49);
    EXPECT_EQ(v->stand(), Twahlstand::gewaehlt);
    sekunden(1);
    beendeterwarten("Nicht abgehoben");
    EXPECT_EQ(modem.befehle.back(), "ath0");
}

TEST_F(Wahl, AVanishingDeviceEndsTheDialOutWithoutHangingUp)
{
    modem.stumm = true;
    ASSERT_TRUE(beginnen());
    modem.weg();
    // The read error alone ends it. No clock step is needed, since no hang-up waits for its guard
    // time on a lost line.
    pumpen();
    beendeterwarten("Verbindung zum Modem an " + modem.geraet() + " verloren");
}

TEST_F(Wahl, AMissingDeviceOrNumberIsRefusedAtOnce)
{
    EXPECT_EQ(v->beginnen("", auftrag).grund().substr(0, 20), "Kein Modem eingestel");
    EXPECT_EQ(v->meldung().substr(0, 20), "Kein Modem eingestel") << "the reason stays to be told";
    const Tergebnis fehlt = v->beginnen("/dev/ttyNICHTDA", auftrag);
    EXPECT_EQ(fehlt.grund(), "Das Ger\xC3\xA4t /dev/ttyNICHTDA gibt es nicht: ist das Modem angeschlossen und eingeschaltet?");
    auftrag.nummer = "Oma";
    // The number is checked before the port is touched, so letters refuse it although the device
    // is there.
    EXPECT_FALSE(v->beginnen(modem.geraet(), auftrag));
    EXPECT_EQ(leitung.oeffnungen, 0) << "a missing device and a number that cannot be dialled open nothing";
    EXPECT_FALSE(v->aktiv());
    EXPECT_NE(portfehlertext(Tportfehler::keinrecht, "/dev/ttyS0").find("Gruppe \xE2\x80\x9E" "dialout"), std::string::npos);
}

TEST_F(Wahl, ALockOfALivingProcessRefusesTheDialOutAndAStaleOneIsRemoved)
{
    // A process that lives, and one that has ended.
    const pid_t lebend = ::getppid();
    // The child leaves with _exit so that it runs none of the test program's exit handlers. It
    // must also be waited for, because an ended process keeps its id in use until then.
    const pid_t kind = ::fork();
    if (kind == 0)
        ::_exit(0);
    ASSERT_GT(kind, 0);
    ::waitpid(kind, nullptr, 0);

    // The temporary stream closes at the end of the statement, so the lock is on disk before the
    // dial-out looks for it.
    std::ofstream(sperrdatei()) << pidzeile(lebend);
    const Tergebnis belegt = beginnen();
    ASSERT_FALSE(belegt);
    EXPECT_NE(belegt.grund().find("ist belegt: Prozess " + std::to_string(lebend)), std::string::npos) << belegt.grund();
    EXPECT_EQ(leitung.oeffnungen, 0) << "a locked port is not opened";
    EXPECT_EQ(sperrinhalt(), pidzeile(lebend)) << "another's lock stays";

    // Stale are the id of a dead process, text without a number and an empty file; each gives way
    // to a lock with our own id.
    for (const std::string& alt : {pidzeile(kind), std::string("kaputt\n"), std::string()}) {
        std::ofstream(sperrdatei()) << alt;
        ASSERT_TRUE(beginnen()) << alt;
        EXPECT_EQ(sperrinhalt(), pidzeile(::getpid()));
        v->auflegen();
        pumpen();  // the modem's OK to the hang-up
        EXPECT_FALSE(fs::exists(sperrdatei()));
    }
}

// Whatever lies in the lock's place that is not a lock file of its own is refused and
// left as it is: a link is never followed (the meter's own process id in the target's
// text once had the target cut), a FIFO never waited on, a device never opened.
TEST_F(Wahl, ALinkOrAnyOtherFileInTheLocksPlaceIsRefusedAndLeftAlone)
{
    const fs::path ziel = sperrordner / "ziel";
    // The target begins with our own process id, so a program that followed the link would take
    // the lock for its own.
    const std::string zieltext = pidzeile(::getpid()) + "wichtig\n";
    const struct { const char* name; std::function<bool()> anlegen; const char* grund; } faelle[] = {
        {"link to a file naming us", [&] { std::ofstream(ziel) << zieltext; return ::symlink(ziel.c_str(), sperrdatei().c_str()) == 0; }, "ein Verweis"},
        {"dangling link", [&] { return ::symlink((sperrordner / "nirgends").c_str(), sperrdatei().c_str()) == 0; }, "ein Verweis"},
        {"FIFO", [&] { return ::mkfifo(sperrdatei().c_str(), 0644) == 0; }, "keine gew\xC3\xB6hnliche Datei"},
        {"folder", [&] { return ::mkdir(sperrdatei().c_str(), 0755) == 0; }, "keine gew\xC3\xB6hnliche Datei"},
        {"device", [&] { return ::mknod(sperrdatei().c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }, "keine gew\xC3\xB6hnliche Datei"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        if (!f.anlegen()) {
            if (std::string(f.name) == "device")
                continue;  // mknod needs root
            FAIL() << "cannot make " << f.name;
        }
        struct stat vorher {};
        // lstat looks at the link itself; stat would follow it, and would fail on the dangling
        // one.
        ASSERT_EQ(::lstat(sperrdatei().c_str(), &vorher), 0);
        const Tergebnis e = beginnen();
        EXPECT_FALSE(e);
        EXPECT_NE(e.grund().find(f.grund), std::string::npos) << e.grund();
        EXPECT_EQ(leitung.oeffnungen, 0) << "the port is not opened";
        struct stat nachher {};
        ASSERT_EQ(::lstat(sperrdatei().c_str(), &nachher), 0) << "left where it was";
        EXPECT_EQ(nachher.st_ino, vorher.st_ino);
        EXPECT_EQ(nachher.st_mode, vorher.st_mode);
        // Only the first case makes the target, so the others skip this.
        if (fs::exists(ziel)) {
            std::ifstream ein(ziel);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ein), {}), zieltext) << "the target is not cut";
        }
        // Removes the link and not its target, and the empty folder as well. Anything left here
        // would keep the next case from being made.
        fs::remove(sperrdatei());
        fs::remove(ziel);
    }
    ASSERT_TRUE(beginnen()) << "a lock folder cleared again is used";
}

// The old binary form, the process id as four bytes: a living owner's lock is honoured,
// a dead one's removed, as for the text form.
TEST_F(Wahl, TheOldBinaryFormOfALockIsReadAsItsProcessId)
{
    const pid_t kind = ::fork();
    if (kind == 0)
        ::_exit(0);
    ASSERT_GT(kind, 0);
    ::waitpid(kind, nullptr, 0);
    // The bytes stand in the machine's own order, as a program writing its integer straight to the
    // file would leave them.
    const auto binaer = [](int32_t pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); };

    std::ofstream(sperrdatei(), std::ios::binary) << binaer(::getppid());
    const Tergebnis belegt = beginnen();
    ASSERT_FALSE(belegt);
    EXPECT_NE(belegt.grund().find("ist belegt: Prozess " + std::to_string(::getppid())), std::string::npos) << belegt.grund();
    EXPECT_EQ(sperrinhalt(), binaer(::getppid())) << "another's lock stays as it is";
    EXPECT_EQ(leitung.oeffnungen, 0);

    std::ofstream(sperrdatei(), std::ios::binary) << binaer(kind);
    ASSERT_TRUE(beginnen());
    // The new lock is written as text, whatever form the old one had.
    EXPECT_EQ(sperrinhalt(), pidzeile(::getpid()));
}

TEST(Portsperre, NameOfTheKernelsDeviceAndTheProcessItHolds)
{
    EXPECT_EQ(sperrname("/dev/ttyS0"), "ttyS0");
    // The /dev/ falls away and a further slash becomes an underscore, as a slash cannot stand in a
    // file name.
    EXPECT_EQ(sperrname("/dev/pts/3"), "pts_3");
    EXPECT_EQ(sperrpid("      1234\n"), 1234);
    EXPECT_EQ(sperrpid("1234\nkostometer\nhost\n"), 1234);
    EXPECT_EQ(sperrpid("x"), 0);
    // A number too large for a process id gives 0, like text without a number, and is not cut down
    // to some other process's id.
    EXPECT_EQ(sperrpid("99999999999999"), 0);
    // Lowest byte first, 0x39 and 0x30 make 0x3039, which is 12345.
    EXPECT_EQ(sperrpid(std::string("\x39\x30\x00\x00", 4)), 12345) << "the binary form";
    // The length alone cannot tell the forms apart: three digits and a line end are four bytes
    // too.
    EXPECT_EQ(sperrpid("123\n"), 123) << "four bytes of text are text";
    // As a signed number these bytes are -1, which names no single process.
    EXPECT_EQ(sperrpid(std::string("\xff\xff\xff\xff", 4)), 0);
    // A device given by its node has one lock name; a link has its own besides.
    EXPECT_EQ(sperrnamen("/dev/pts/3"), std::vector<std::string>{"pts_3"});
}

}  // namespace
