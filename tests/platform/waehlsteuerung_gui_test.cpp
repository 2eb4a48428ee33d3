// The dial-out through Qt Serial Port against a Hayes modem on a pseudo-terminal pair:
// the bytes on the wire, the dial tone, and the ends that no window waits for.
#include "platform/waehlsteuerung.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "modemschleife.h"
#include "modem/portsperre.h"
#include "stelluhr.h"

namespace fs = std::filesystem;

namespace {

// Joins the dial-out to a modem on a pseudo-terminal, a clock that the tests move by hand, a list
// of the sounds asked for and a lock folder of its own. Nothing here plays a sound or touches the
// system's locks unless a test builds a dial-out for that.
class Waehlsteuerung : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(modem.bereit());
        ASSERT_TRUE(ordner.isValid());
        auftrag.nummer = "030 1234";
    }
    bool bis(const std::function<bool()>& bedingung, int frist = 2000) { return bisbedient(modem, bedingung, frist); }
    fs::path sperrdatei() const { return fs::path(ordner.path().toStdString()) / ("LCK.." + sperrname(modem.geraet())); }

    Thayesmodem modem;
    QTemporaryDir ordner;
    Tstelluhr uhr{Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}};
    std::vector<std::string> gespielt;
    // Declared after the modem, the folder, the clock and the list, so it is built last of these
    // and destroyed before them. Its callback writes into gespielt and must not outlive it.
    Twahlsteuerung steuerung{uhr, [this](const std::string& name) { gespielt.push_back(name); },
                             ordner.path().toStdString()};
    Twahlauftrag auftrag;
};

TEST_F(Waehlsteuerung, ThePortSendsTheInitAndTheDialCommandAndTheHangUpBeforeItCloses)
{
    // The two characters ^m stand for a carriage return, so the wire carries ATZ and a real \r.
    // From the number 030 1234 the space is dropped, and a semicolon follows the digits, which in
    // the Hayes command set returns the modem to command mode after dialling.
    auftrag.modeminit = "ATZ^m";
    auftrag.wahlverfahren = "ATDP";
    QSignalSpy zustand(&steuerung, &Twahlsteuerung::zustandgeaendert);
    ASSERT_TRUE(steuerung.waehlen(modem.geraet(), auftrag)) << steuerung.meldung().toStdString();
    EXPECT_EQ(gespielt, std::vector<std::string>{"freizeic.wav"}) << "the dial tone at once";
    EXPECT_TRUE(steuerung.freitimer()->isActive());
    EXPECT_EQ(steuerung.freitimer()->interval(), 5000);
    EXPECT_TRUE(fs::exists(sperrdatei()));
    // The bytes are compared only once the state says that the number is dialled. Before that the
    // init string may have arrived without the dial command.
    ASSERT_TRUE(bis([&] { return steuerung.zustandstext().startsWith(QString::fromUtf8("Gewählt")); }));
    EXPECT_EQ(modem.empfangen, "ATZ\rATDP0301234;\r");
    EXPECT_GE(zustand.count(), 2);
    // The timer's handler is called directly, which saves the 5 s wait and shows that each expiry
    // plays the tone again.
    steuerung.freitimerTimer();
    EXPECT_EQ(gespielt.size(), 2u);

    // The hang-up is sent through the event loop, so the test waits for its bytes on the modem's
    // side before it looks at the lock and the state.
    steuerung.auflegen();
    ASSERT_TRUE(bis([&] { return modem.empfangen.find("ath0") != std::string::npos; }));
    EXPECT_EQ(modem.empfangen, "ATZ\rATDP0301234;\rath0\r");
    EXPECT_FALSE(steuerung.aktiv());
    EXPECT_FALSE(steuerung.freitimer()->isActive());
    EXPECT_FALSE(fs::exists(sperrdatei()));
    EXPECT_EQ(steuerung.meldung(), "");
}

// In the system's lock folder the dial-out's lock is the only one for the port, in the
// UUCP form that pppd and minicom read, from the open to the close: no lock file of
// another form beside it, none removed and written back.
TEST_F(Waehlsteuerung, InTheSystemsLockFolderTheLockIsOursAloneInItsUucpForm)
{
    const fs::path system = "/run/lock";
    if (::access(system.c_str(), W_OK) != 0)
        GTEST_SKIP() << "/run/lock is not writable here";
    // The names are sorted because a directory iterator gives them in no fixed order, and the
    // lists are compared as a whole.
    const auto sperren = [&] {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(system))
            if (e.path().filename().string().rfind("LCK..", 0) == 0)
                namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    };
    // Other programs may hold locks in this folder, so the list from before is the yardstick, not
    // an empty folder.
    const std::vector<std::string> vorher = sperren();
    Twahlsteuerung echt{uhr, [](const std::string&) {}, system};
    ASSERT_TRUE(echt.waehlen(modem.geraet(), auftrag)) << echt.meldung().toStdString();
    const fs::path datei = system / ("LCK.." + sperrname(modem.geraet()));
    const std::string pid = std::to_string(::getpid());
    // The process number is right-aligned to ten characters with a line end after it: 1234 becomes
    // six spaces, the four digits and \n, 11 bytes in all.
    const std::string uucp = std::string(10 - pid.size(), ' ') + pid + "\n";
    const auto inhalt = [&] {
        std::ifstream ein(datei);
        return std::string{std::istreambuf_iterator<char>(ein), {}};
    };
    EXPECT_EQ(inhalt(), uucp);
    std::vector<std::string> dabei = vorher;
    dabei.push_back(datei.filename().string());
    std::sort(dabei.begin(), dabei.end());
    EXPECT_EQ(sperren(), dabei);
    ASSERT_TRUE(bis([&] { return echt.zustandstext().startsWith(QString::fromUtf8("Gewählt")); }));
    EXPECT_EQ(inhalt(), uucp);
    echt.auflegen();
    // The lock may go only when the port is given up, so the test waits for haeltport to turn
    // false before it looks for the file.
    ASSERT_TRUE(bis([&] { return !echt.haeltport(); }));
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_EQ(sperren(), vorher);
}

TEST_F(Waehlsteuerung, AVanishingModemOrASilentOneEndsTheDialOutWithItsReason)
{
    const struct { const char* name; bool weg; const char* meldung; } faelle[] = {
        // Told as gone, never with an errno left from elsewhere ("File exists").
        {"unplugged", true, "Verbindung zum Modem an "},
        {"silent", false, "Modem antwortet nicht"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case has its own modem, since the first one is taken away during the call.
        Thayesmodem stumm;
        stumm.stumm = true;
        // A new spy for each pass, so that first() is the signal of this case and not of the one
        // before.
        QSignalSpy beendet(&steuerung, &Twahlsteuerung::beendet);
        ASSERT_TRUE(steuerung.waehlen(stumm.geraet(), auftrag));
        if (f.weg) {
            stumm.weg();
        } else {
            // The clock moves only by hand, so the deadline is passed by setting it 5 + 7 * 2 = 19
            // s ahead and calling the tick handler, without any real waiting.
            uhr.vorstellensekunden(5 + 7 * 2);  // the dial command's frist: 7 digits
            steuerung.wahltaktTimer();
            // No answer: it may be online, so guard time, "+++", guard time, hang-up.
            for (int i = 0; i < 4; ++i) {
                uhr.vorstellensekunden(2);
                steuerung.wahltaktTimer();
            }
        }
        // Both conditions are awaited, because the reason may be reported before the port is
        // released and the lock file is checked right after.
        ASSERT_TRUE(bis([&] { return !beendet.isEmpty() && !steuerung.haeltport(); }));
        EXPECT_TRUE(beendet.first().first().toString().startsWith(QString::fromUtf8(f.meldung)))
            << beendet.first().first().toString().toStdString();
        if (f.weg)
            EXPECT_TRUE(beendet.first().first().toString().endsWith(
                QString::fromUtf8("verloren: das Gerät ist nicht mehr da (ausgesteckt oder ausgeschaltet?)")))
                << beendet.first().first().toString().toStdString();
        EXPECT_FALSE(steuerung.aktiv());
        EXPECT_FALSE(steuerung.freitimer()->isActive());
        EXPECT_FALSE(fs::exists(fs::path(ordner.path().toStdString()) / ("LCK.." + sperrname(stumm.geraet()))));
    }
}

TEST_F(Waehlsteuerung, AMissingDeviceOrALockedPortIsRefusedAtOnce)
{
    EXPECT_FALSE(steuerung.waehlen("/dev/ttyNICHTDA", auftrag));
    EXPECT_TRUE(steuerung.meldung().contains("gibt es nicht"));
    // Process 1 exists on a running system, so this lock names a live owner and cannot be taken
    // for a leftover one.
    std::ofstream(sperrdatei()) << "         1\n";
    EXPECT_FALSE(steuerung.waehlen(modem.geraet(), auftrag));
    EXPECT_TRUE(steuerung.meldung().contains("ist belegt")) << steuerung.meldung().toStdString();
    EXPECT_TRUE(gespielt.empty());
    // The condition is never true, so this runs for its whole time and the result is ignored. It
    // gives stray bytes the chance to arrive before the modem is found to have received nothing.
    bis([&] { return false; }, 50);
    EXPECT_EQ(modem.empfangen, "") << "nothing reaches a locked port";
}

}  // namespace
