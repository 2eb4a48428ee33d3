// The dial-out against iaxmodem, a real Hayes interpreter on a pseudo-terminal, with a
// far end that rings or is busy: the bytes of a dial and its hang-up, a modem that takes
// the ";" for no voice call, and picocom beside the port. Skipped where iaxmodem is not
// installed.
#include "platform/waehlsteuerung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "iaxmodem.h"
#include "modem/anschluss.h"
#include "modem/portsperre.h"
#include "platform/modemport.h"
#include "stelluhr.h"

namespace fs = std::filesystem;

namespace {

// Bytes as they may be shown: control characters by name.
std::string sichtbar(const std::string& bytes)
{
    std::string t;
    for (const char c : bytes)
        t += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
    return t;
}

class Iaxmodem : public ::testing::Test {
protected:
    void start(Tiaxmodem::Tgegenstelle gegenstelle)
    {
        modem = std::make_unique<Tiaxmodem>(gegenstelle);
        if (!modem->bereit())
            GTEST_SKIP() << modem->grund();
        ASSERT_TRUE(ordner.isValid());
        steuerung = std::make_unique<Twahlsteuerung>(uhr, [](const std::string&) {}, ordner.path().toStdString());
        auto* port = steuerung->findChild<Tmodemport*>();
        ASSERT_NE(port, nullptr);
        QObject::connect(port, &Tmodemport::empfangen, port, [this](const QByteArray& b) {
            empfangen += b.toStdString();
            mitschnitt += "< " + sichtbar(b.toStdString()) + "\n";
        });
        auftrag.nummer = "030 1234";
        auftrag.modeminit = "ATZ^m";
    }
    // Until bedingung holds, for at most frist ms of real time, the far end served.
    bool bis(const std::function<bool()>& bedingung, int frist = 5000)
    {
        QElapsedTimer zeit;
        zeit.start();
        while (!bedingung()) {
            if (zeit.elapsed() > frist)
                return false;
            modem->bedienen();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ::usleep(2000);
        }
        return true;
    }
    // Real time first, then the stepped clock: the modem sees the guard times it keeps.
    void warten(int hundertstel)
    {
        bis([] { return false; }, hundertstel * 10);
        uhr.vorstellen(hundertstel);
        steuerung->wahltaktTimer();
    }
    fs::path sperrdatei() const { return fs::path(ordner.path().toStdString()) / ("LCK.." + sperrname(modem->geraet())); }

    std::unique_ptr<Tiaxmodem> modem;
    QTemporaryDir ordner;
    Tstelluhr uhr{Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}};
    std::unique_ptr<Twahlsteuerung> steuerung;
    Twahlauftrag auftrag;
    std::string empfangen;
    std::string mitschnitt;
};

// iaxmodem echoes the dial command and rings the far end without a result: it takes the
// ";" for no voice call. The dial-out says so and hangs the modem up as one that may be
// online: a guard time, "+++", a guard time, the hang-up command, its OK read, the close.
TEST_F(Iaxmodem, ADialThatRingsWithoutAResultIsToldAndHungUpWithTheEscape)
{
    start(Tiaxmodem::Tgegenstelle::klingelt);
    QSignalSpy beendet(steuerung.get(), &Twahlsteuerung::beendet);
    ASSERT_TRUE(steuerung->waehlen(modem->geraet(), auftrag)) << steuerung->meldung().toStdString();
    ASSERT_TRUE(bis([&] { return empfangen.find("ATDT0301234;\r") != std::string::npos; })) << empfangen;
    EXPECT_EQ(empfangen.substr(0, 10), "ATZ\r\r\nOK\r\n");
    bis([] { return false; }, 1500);
    EXPECT_TRUE(steuerung->aktiv()) << "it rings: no result yet";
    EXPECT_TRUE(fs::exists(sperrdatei()));

    // The dial command's frist: 5 s and 2 s for each of its 7 digits.
    uhr.vorstellensekunden(5 + 7 * 2);
    steuerung->wahltaktTimer();
    ASSERT_EQ(beendet.count(), 1);
    const QString meldung = beendet.first().first().toString();
    EXPECT_TRUE(meldung.contains(QString::fromUtf8("unterstützt das Wählen mit „;“ (Sprachwahl) vielleicht nicht")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QString::fromUtf8("„nach der Nummer“"))) << meldung.toStdString();
    EXPECT_FALSE(steuerung->aktiv());
    EXPECT_TRUE(steuerung->haeltport()) << "the port is held while it hangs up";
    EXPECT_TRUE(fs::exists(sperrdatei()));

    for (int i = 0; i < 3 && steuerung->haeltport(); ++i)
        warten(130);
    ASSERT_TRUE(bis([&] { return !steuerung->haeltport(); })) << empfangen;
    EXPECT_FALSE(fs::exists(sperrdatei()));
    const size_t flucht = empfangen.find("+++");
    ASSERT_NE(flucht, std::string::npos) << empfangen;
    EXPECT_NE(empfangen.find("ath0\r\r\nOK\r\n", flucht), std::string::npos) << empfangen;
    std::cout << "The bytes iaxmodem sent back (its echo shows what it was sent):\n" << mitschnitt;
}

TEST_F(Iaxmodem, ABusyFarEndEndsTheDialOutAndTheHangUpIsAnsweredBeforeTheClose)
{
    start(Tiaxmodem::Tgegenstelle::besetzt);
    QSignalSpy beendet(steuerung.get(), &Twahlsteuerung::beendet);
    ASSERT_TRUE(steuerung->waehlen(modem->geraet(), auftrag)) << steuerung->meldung().toStdString();
    ASSERT_TRUE(bis([&] { return !beendet.isEmpty(); })) << empfangen << modem->log();
    EXPECT_EQ(beendet.first().first().toString(), "Besetzt");
    // The modem is in command mode after its result: the hang-up goes at once, and its
    // answer is read before the close, so the next program on the port is not given it.
    ASSERT_TRUE(bis([&] { return !steuerung->haeltport(); }, 3000)) << empfangen;
    EXPECT_EQ(empfangen.substr(empfangen.size() - 11), "ath0\r\r\nOK\r\n") << sichtbar(empfangen);
    EXPECT_FALSE(fs::exists(sperrdatei()));
}

// picocom takes no UUCP lock but an flock on the device: the dial-out honours it and
// names the holder, and picocom is kept off while the modem dials.
TEST_F(Iaxmodem, PicocomAndTheDialOutKeepEachOtherOffThePort)
{
    start(Tiaxmodem::Tgegenstelle::klingelt);
    if (::access("/usr/bin/picocom", X_OK) != 0)
        GTEST_SKIP() << "picocom is not installed";
    const std::string kern = fs::canonical(modem->geraet()).string();
    const auto picocom = [&](int* ausgang) {
        int rohr[2];
        int eingabe[2];
        if (::pipe(rohr) != 0 || ::pipe(eingabe) != 0)
            return pid_t(-1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // picocom ends by signalling its process group: a group of its own.
            ::setpgid(0, 0);
            ::dup2(eingabe[0], 0);
            ::dup2(rohr[1], 1);
            ::dup2(rohr[1], 2);
            ::execl("/usr/bin/picocom", "picocom", "-q", kern.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(rohr[1]);
        ::close(eingabe[0]);
        *ausgang = rohr[0];
        return pid;
    };
    int ausgang = -1;
    const pid_t halter = picocom(&ausgang);
    ASSERT_GT(halter, 0);
    ASSERT_TRUE(bis([&] { return !flockhalter(kern).empty(); }, 3000)) << "picocom took no flock";
    const Tergebnis abgelehnt = steuerung->waehlen(modem->geraet(), auftrag);
    EXPECT_FALSE(abgelehnt);
    EXPECT_EQ(abgelehnt.grund(), steuerung->meldung().toStdString());
    EXPECT_TRUE(steuerung->meldung().contains(QString::fromUtf8("ist belegt: picocom (Prozess ") +
                                              QString::number(halter) + ")"))
        << steuerung->meldung().toStdString();
    EXPECT_FALSE(fs::exists(sperrdatei())) << "a refused dial-out leaves no lock";
    ::kill(halter, SIGTERM);
    ::waitpid(halter, nullptr, 0);
    ::close(ausgang);

    ASSERT_TRUE(steuerung->waehlen(modem->geraet(), auftrag)) << steuerung->meldung().toStdString();
    // Exclusive while it dials: a second open fails (but for root, whom TIOCEXCL lets in).
    const int zweites = ::open(kern.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exklusiv = 0;
    if (zweites >= 0) {
        EXPECT_EQ(::ioctl(zweites, TIOCGEXCL, &exklusiv), 0);
        EXPECT_EQ(exklusiv, 1);
        ::close(zweites);
    } else {
        EXPECT_EQ(errno, EBUSY);
    }
    const pid_t zweiter = picocom(&ausgang);
    ASSERT_GT(zweiter, 0);
    int status = 0;
    ASSERT_TRUE(bis([&] { return ::waitpid(zweiter, &status, WNOHANG) == zweiter; }, 3000)) << "picocom ran beside the dial-out";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    char text[256] = {};
    const ssize_t n = ::read(ausgang, text, sizeof text - 1);
    ::close(ausgang);
    EXPECT_NE(std::string(text, size_t(std::max<ssize_t>(n, 0))).find("cannot lock"), std::string::npos) << text;
    steuerung->auflegen();
    for (int i = 0; i < 3 && steuerung->haeltport(); ++i)
        warten(130);
    ASSERT_TRUE(bis([&] { return !steuerung->haeltport(); }));
}

}  // namespace
