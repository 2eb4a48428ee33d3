// The dial-out's device on a pseudo-terminal: what it holds while open (an flock, the
// exclusive mode), what it says when another program holds the device, and that a read
// that would block is no lost modem while a device that is gone is one.
#include "modem/anschluss.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hayesmodem.h"
#include "modem/portsperre.h"

namespace {

constexpr int nichtmoeglich = 77;

TEST(Tanschluss, ItHoldsAnFlockAndTheExclusiveModeWhileOpenAndNeitherAfter)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    // Opened before, so the exclusive mode does not keep it out.
    const int anderes = ::open(modem.geraet().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(anderes, 0);
    Tanschluss a;
    ASSERT_TRUE(a.oeffnen(modem.geraet()));
    int exklusiv = 0;
    ASSERT_EQ(::ioctl(anderes, TIOCGEXCL, &exklusiv), 0);
    EXPECT_EQ(exklusiv, 1);
    EXPECT_NE(::flock(anderes, LOCK_EX | LOCK_NB), 0) << "the flock is ours";
    EXPECT_EQ(flockhalter(modem.geraet()), prozessname(::getpid()) + " (Prozess " + std::to_string(::getpid()) + ")");
    a.schliessen();
    ASSERT_EQ(::ioctl(anderes, TIOCGEXCL, &exklusiv), 0);
    EXPECT_EQ(exklusiv, 0);
    EXPECT_EQ(::flock(anderes, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(flockhalter(modem.geraet()), prozessname(::getpid()) + " (Prozess " + std::to_string(::getpid()) + ")");
    ::close(anderes);
    EXPECT_EQ(flockhalter(modem.geraet()), "");
}

// picocom and tio flock the device: refused as "belegt", with the holder.
TEST(Tanschluss, AnotherProgramsFlockIsBelegtWithItsHolder)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    const int halter = ::open(modem.geraet().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(halter, 0);
    ASSERT_EQ(::flock(halter, LOCK_EX | LOCK_NB), 0);
    Tanschluss a;
    const Tergebnis e = a.oeffnen(modem.geraet());
    ASSERT_FALSE(e);
    EXPECT_EQ(e.grund(), "Der Anschluss " + modem.geraet() + " ist belegt: " + prozessname(::getpid()) + " (Prozess " +
                             std::to_string(::getpid()) + ") hat ihn ge\xC3\xB6" "ffnet");
    EXPECT_FALSE(a.offen());
    ::close(halter);
    EXPECT_TRUE(a.oeffnen(modem.geraet()));
}

// ModemManager opens the port exclusively while it probes: the open's EBUSY is said as
// such. The exclusive mode lets root in, so a child that became nobody asks.
TEST(Tanschluss, APortOpenedExclusivelyByAnotherProgramIsSaidSo)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    ASSERT_EQ(::chmod(modem.geraet().c_str(), 0666), 0);
    const int halter = ::open(modem.geraet().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(halter, 0);
    ASSERT_EQ(::ioctl(halter, TIOCEXCL), 0);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(nichtmoeglich);
        Tanschluss a;
        const Tergebnis e = a.oeffnen(modem.geraet());
        ::_exit(!e && e.grund() == "Das Ger\xC3\xA4t " + modem.geraet() +
                                      " ist von einem anderen Programm exklusiv ge\xC3\xB6" "ffnet (oft ModemManager)"
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    ::close(halter);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == nichtmoeglich)
        GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(portfehlertext(EBUSY, "/dev/ttyUSB0"),
              "Das Ger\xC3\xA4t /dev/ttyUSB0 ist von einem anderen Programm exklusiv ge\xC3\xB6" "ffnet (oft ModemManager)");
}

// A read that would block (another reader took the bytes) is nothing; the device gone
// is told as gone, never by an errno left over from something else ("File exists").
TEST(Tanschluss, AReadThatWouldBlockIsNothingAndAVanishedDeviceIsGone)
{
    Thayesmodem modem;
    ASSERT_TRUE(modem.bereit());
    Tanschluss a;
    ASSERT_TRUE(a.oeffnen(modem.geraet()));
    Twert<std::string> e = a.lesen();
    ASSERT_TRUE(e) << e.grund();
    EXPECT_EQ(*e, "") << "nothing came in";
    ASSERT_TRUE(a.schreiben("AT\r"));
    modem.bedienen();
    for (int i = 0; i < 100 && e && e->empty(); ++i) {
        ::usleep(1000);
        e = a.lesen();
    }
    ASSERT_TRUE(e) << e.grund();
    EXPECT_EQ(*e, "\r\nOK\r\n");

    modem.weg();
    errno = EEXIST;
    e = a.lesen();
    ASSERT_FALSE(e);
    EXPECT_EQ(e.art<Tempfangsfehler>(), Tempfangsfehler::weg);
    EXPECT_EQ(e.grund(), "das Ger\xC3\xA4t ist nicht mehr da (ausgesteckt oder ausgeschaltet?)");
    const Twert<size_t> n = a.schreiben("ATH0\r");
    EXPECT_FALSE(n);
    EXPECT_EQ(n.grund(), e.grund());
}

}  // namespace
