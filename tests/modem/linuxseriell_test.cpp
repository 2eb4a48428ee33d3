#include "modem/traegerwaechter.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <stdlib.h>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string fixtures = std::string(KOSTO_FIXTURES) + "/modem/";

// Empty for a device that gives no line state and no failure; else what it gave.
std::string keinstand(const Tleitungsstand& stand)
{
    if (!stand)
        return "Fehler: " + stand.grund();
    return stand->has_value() ? (**stand ? "DCD an" : "DCD aus") : "";
}

// The process's open descriptors and what they point at.
std::map<int, std::string> offenefds()
{
    std::map<int, std::string> fds;
    DIR* verzeichnis = opendir("/proc/self/fd");
    if (!verzeichnis) {
        ADD_FAILURE() << "/proc/self/fd";
        return fds;
    }
    const int eigenes = dirfd(verzeichnis);
    while (dirent* eintrag = readdir(verzeichnis)) {
        if (eintrag->d_name[0] == '.')
            continue;
        const int fd = std::atoi(eintrag->d_name);
        if (fd == eigenes)
            continue;
        char ziel[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + eintrag->d_name;
        const ssize_t laenge = readlink(link.c_str(), ziel, sizeof ziel - 1);
        fds[fd] = laenge > 0 ? std::string(ziel, static_cast<size_t>(laenge)) : std::string();
    }
    closedir(verzeichnis);
    return fds;
}

// A pseudo-terminal whose slave side stands where a serial device would be.
class Pty {
public:
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[PATH_MAX] = {};
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0
            && ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~Pty()
    {
        if (master_ >= 0)
            close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& slave() const { return slave_; }

private:
    int master_ = -1;
    std::string slave_;
};

TEST(Tlinuxseriell, PseudoterminalIstKeinModem)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    // The device is there and opens; what it lacks is the serial driver's line state.
    const int probe = open(pty.slave().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(probe, 0) << pty.slave();
    close(probe);

    const auto vorher = offenefds();
    testing::internal::CaptureStderr();
    {
        const auto erfasst = offenefds();  // the capture holds descriptors of its own
        Tlinuxseriell seriell(pty.slave(), fixtures + "serial_cd_com2.txt");
        for (int port = 0; port < 4; ++port)
            EXPECT_EQ(keinstand(seriell.dcd(port)), "") << port;
        Ttraegerwaechter waechter(seriell);
        for (int modeman = 0; modeman <= 4; ++modeman)
            EXPECT_FALSE(waechter.traegerpruefen(true, modeman)) << modeman;
        EXPECT_EQ(offenefds(), erfasst);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(offenefds(), vorher);
}

TEST(Tlinuxseriell, FehlendeGeraeteUndDateien)
{
    const auto vorher = offenefds();
    Tlinuxseriell seriell(fixtures + "gibtsnicht%d", fixtures + "gibtsnicht.txt");
    for (int port = -1; port <= 4; ++port)
        EXPECT_EQ(keinstand(seriell.dcd(port)), "") << port;
    EXPECT_FALSE(seriell.zeilenstatus());
    // A plain file opens but is no terminal at all.
    Tlinuxseriell datei(fixtures + "serial_cd_com2.txt");
    EXPECT_EQ(keinstand(datei.dcd(1)), "");
    EXPECT_EQ(offenefds(), vorher);
}

TEST(Tlinuxseriell, ZeilenstatusAusDerDatei)
{
    std::ifstream erwartet(fixtures + "serial_cd_com2.txt", std::ios::binary);
    std::ostringstream inhalt;
    inhalt << erwartet.rdbuf();
    ASSERT_FALSE(inhalt.str().empty());

    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    const auto vorher = offenefds();
    Tlinuxseriell seriell(pty.slave(), fixtures + "serial_cd_com2.txt");
    EXPECT_EQ(*seriell.zeilenstatus(), inhalt.str());
    Ttraegerwaechter waechter(seriell);
    EXPECT_TRUE(waechter.traegerpruefen(false, 0));
    EXPECT_TRUE(waechter.traegerpruefen(false, 2));
    EXPECT_FALSE(waechter.traegerpruefen(false, 1));
    // The driver way on the same object still never takes the pty for a modem.
    EXPECT_FALSE(waechter.traegerpruefen(true, 2));
    EXPECT_EQ(offenefds(), vorher);
}

// Current kernels name the 8250 driver's file serial_8250 and write "I/O:0x3f8", older
// ones serial and "port:000003F8": whichever is there is read.
TEST(Tlinuxseriell, ZeilenstatusUnterBeidenNamen)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    const struct { const char* name; const char* fixture; } formen[] = {
        {"serial_8250", "serial_8250_cd_com2.txt"},
        {"serial", "serial_cd_com2.txt"},
    };
    for (const auto& f : formen) {
        SCOPED_TRACE(f.name);
        char muster[] = "/tmp/kernelXXXXXX";
        ASSERT_NE(mkdtemp(muster), nullptr);
        const std::filesystem::path ordner = muster;
        std::filesystem::copy_file(fixtures + f.fixture, ordner / f.name);
        Tlinuxseriell seriell(pty.slave(), {(ordner / "serial_8250").string(), (ordner / "serial").string()});
        ASSERT_TRUE(seriell.zeilenstatus());
        Ttraegerwaechter waechter(seriell);
        EXPECT_TRUE(waechter.traegerpruefen(false, 2));
        EXPECT_FALSE(waechter.traegerpruefen(false, 1));
        EXPECT_FALSE(waechter.kernellisteverweigert());
        std::filesystem::remove_all(ordner);
    }
}

// As a user: the kernel's file and a device that only root may open are refused, and the
// refusal is told apart from a file or device that is not there.
TEST(Tlinuxseriell, VerweigertIstNichtFehlend)
{
    char muster[] = "/tmp/kernelXXXXXX";
    ASSERT_NE(mkdtemp(muster), nullptr);
    const std::filesystem::path ordner = muster;
    std::filesystem::copy_file(fixtures + "serial_cd_com2.txt", ordner / "serial");
    std::ofstream(ordner / "ttyS0").put('x');
    chmod((ordner / "serial").c_str(), 0);
    chmod((ordner / "ttyS0").c_str(), 0);
    chmod(ordner.c_str(), 0755);
    // root reads everything: the question is asked by a child that became nobody.
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        if (geteuid() == 0)
            _exit(11);
        Tlinuxseriell seriell((ordner / "ttyS%d").string(), {(ordner / "serial_8250").string(), (ordner / "serial").string()});
        if (seriell.zeilenstatus().fehlernummer() != EACCES)
            _exit(1);
        if (seriell.dcd(0).fehlernummer() != EACCES)
            _exit(2);
        if (!seriell.dcd(1) || *seriell.dcd(1))
            _exit(3);  // ttyS1 is not there: no line state, and no refusal
        Ttraegerwaechter waechter(seriell);
        waechter.traegerpruefen(false, 0);
        if (!waechter.kernellisteverweigert())
            _exit(4);
        waechter.traegerpruefen(false, 0);
        const auto hinweise = waechter.hinweiseabholen();
        if (hinweise.size() != 1 || hinweise[0].find((ordner / "ttyS0").string()) == std::string::npos)
            _exit(5);
        _exit(0);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    std::filesystem::remove_all(ordner);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 11)
        GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

}  // namespace
