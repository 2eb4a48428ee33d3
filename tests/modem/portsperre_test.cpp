// The locks of a modem named by its /dev/serial/by-id link, in a private mount namespace
// where /run/lock is a folder of the test's own and the link points at a pseudo-terminal:
// the meter locks the kernel's node and the link's names in the UUCP form, is stopped by
// another program's lock under any of them, and never touches that lock.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hayesmodem.h"
#include "modem/portsperre.h"
#include "modem/waehlen.h"
#include "ptyleitung.h"
#include "stelluhr.h"

namespace fs = std::filesystem;

namespace {

constexpr int nichtmoeglich = 77;

bool schreiben(const std::string& datei, const std::string& text)
{
    std::ofstream aus(datei);
    aus << text;
    return bool(aus);
}

// A mount namespace of our own (in a user namespace of our own when not root), with a
// fresh /run/lock and a /dev of its own: the machine's pseudo-terminals and a few nodes,
// and a serial/by-id folder for the test's link. False when the machine allows none of it.
bool namensraum(std::string& grund)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        grund = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    if (uid != 0 && !(schreiben("/proc/self/setgroups", "deny") &&
                      schreiben("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                      schreiben("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
        grund = "no id map";
        return false;
    }
    const auto einhaengen = [&](const char* quelle, const std::string& ziel, const char* art, unsigned long flags,
                                const char* optionen) {
        if (::mount(quelle, ziel.c_str(), art, flags, optionen) == 0)
            return true;
        grund = "mount " + ziel + ": " + std::strerror(errno);
        return false;
    };
    // The machine's /dev stays reachable below the new lock folder, for the nodes bound
    // back; the pseudo-terminals come from an instance of our own.
    const std::string alt = "/run/lock/.dev";
    if (!einhaengen(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        !einhaengen("tmpfs", "/run/lock", "tmpfs", 0, "mode=1777") || ::mkdir(alt.c_str(), 0755) != 0 ||
        !einhaengen("/dev", alt, nullptr, MS_BIND | MS_REC, nullptr) ||
        !einhaengen("tmpfs", "/dev", "tmpfs", 0, "mode=755"))
        return false;
    ::mkdir("/dev/pts", 0755);
    if (!einhaengen("devpts", "/dev/pts", "devpts", 0, "newinstance,ptmxmode=0666,mode=620") ||
        ::symlink("pts/ptmx", "/dev/ptmx") != 0)
        return false;
    for (const char* knoten : {"null", "zero", "urandom"}) {
        const std::string ziel = std::string("/dev/") + knoten;
        ::close(::open(ziel.c_str(), O_CREAT | O_WRONLY, 0644));
        if (!einhaengen((alt + "/" + knoten).c_str(), ziel, nullptr, MS_BIND, nullptr))
            return false;
    }
    fs::create_directories("/dev/serial/by-id");
    return true;
}

std::set<std::string> sperren()
{
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator("/run/lock"))
        if (e.path().filename().string()[0] != '.')
            namen.insert(e.path().filename().string());
    return namen;
}

std::string lesen(const fs::path& datei)
{
    std::ifstream ein(datei);
    return std::string(std::istreambuf_iterator<char>(ein), {});
}

std::string pidzeile(long pid)
{
    const std::string p = std::to_string(pid);
    return std::string(10 - p.size(), ' ') + p + "\n";
}

// The checks, run in the namespace; the first that fails is the result.
std::string pruefen()
{
    Thayesmodem modem;
    if (!modem.bereit())
        return "no pseudo-terminal";
    const std::string kennung = "usb-Kosto_Modem_1234-if00";
    const std::string verweis = "/dev/serial/by-id/" + kennung;
    if (::symlink(("../.." + modem.geraet().substr(4)).c_str(), verweis.c_str()) != 0)
        return "no link";
    const std::string kern = sperrname(modem.geraet());  // "pts_N"
    const std::set<std::string> alle = {"LCK.." + kern, "LCK..serial_by-id_" + kennung, "LCK.." + kennung};

    Tstelluhr uhr{Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}};
    Tptyleitung leitung;
    Twahlvorgang v(uhr, leitung, "/run/lock");
    Twahlauftrag auftrag;
    auftrag.nummer = "0301234";
    const auto pumpen = [&] {
        for (int i = 0; i < 3 && leitung.fd >= 0; ++i) {
            modem.bedienen();
            if (const auto bytes = leitung.lesen())
                v.empfangen(*bytes);
        }
    };
    std::ostringstream fehler;

    if (const Tergebnis e = v.beginnen(verweis, auftrag); !e)
        return "the dial-out on the link failed: " + e.grund();
    pumpen();
    if (leitung.geoeffnet != modem.geraet())
        return "opened " + leitung.geoeffnet + ", not the node " + modem.geraet();
    if (sperren() != alle) {
        for (const std::string& n : sperren())
            fehler << n << " ";
        return "locks while it dials: " + fehler.str();
    }
    for (const std::string& n : alle)
        if (lesen("/run/lock/" + n) != pidzeile(::getpid()))
            return n + " is not in the UUCP form: " + lesen("/run/lock/" + n);
    v.auflegen();
    pumpen();
    if (!sperren().empty())
        return "locks left after the hang-up";

    // Another program's lock under one of the names: minicom's, cu's and pppd's, the node's.
    const long anderer = ::getppid();
    for (const std::string& n : alle) {
        const std::string fremd = pidzeile(anderer);
        schreiben("/run/lock/" + n, fremd);
        const int vorher = leitung.oeffnungen;
        const Tergebnis e = v.beginnen(verweis, auftrag);
        if (e)
            return "dialled past " + n;
        if (e.grund().find("ist belegt: Prozess " + std::to_string(anderer)) == std::string::npos)
            return "refused by " + n + " for another reason: " + e.grund();
        if (leitung.oeffnungen != vorher)
            return "opened the port despite " + n;
        if (lesen("/run/lock/" + n) != fremd)
            return "another's lock " + n + " was changed";
        if (sperren() != std::set<std::string>{n})
            return "locks of its own left beside " + n;
        fs::remove("/run/lock/" + n);
    }
    return {};
}

TEST(Portsperre, ABySerialIdLinkIsLockedUnderTheNodeAndItsOwnNames)
{
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::close(rohr[0]);
        std::string text;
        int code = 0;
        if (!namensraum(text)) {
            code = nichtmoeglich;
        } else {
            text = pruefen();
            code = text.empty() ? 0 : 1;
        }
        [[maybe_unused]] const ssize_t n = ::write(rohr[1], text.data(), text.size());
        ::_exit(code);
    }
    ::close(rohr[1]);
    std::string text;
    char puffer[512];
    ssize_t n;
    while ((n = ::read(rohr[0], puffer, sizeof puffer)) > 0)
        text.append(puffer, size_t(n));
    ::close(rohr[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == nichtmoeglich)
        GTEST_SKIP() << "no private mount namespace here (" << text << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
}

}  // namespace
