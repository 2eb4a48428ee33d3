// A system bus of the test's own: dbus-daemon with a configuration of ours on a socket in
// a temporary folder, named by DBUS_SYSTEM_BUS_ADDRESS while it runs, and services on it
// made by python3-dbusmock. Nothing of the machine's own bus is touched.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts a bus daemon and mock services as child processes and keeps their ids in prozesse_. The
// constructor writes the configuration, launches the daemon, waits for its socket and only then
// redirects DBUS_SYSTEM_BUS_ADDRESS for this process; a failure leaves its reason in grund_, so
// bereit() has to be true before dienst() is called. Both launch through starten(), and the
// destructor ends the children in reverse order.
class Tsystembus {
public:
    Tsystembus()
    {
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
            grund_ = "dbus-daemon is not installed (Debian package dbus)";
            return;
        }
        char muster[] = "/tmp/systembusXXXXXX";
        if (!::mkdtemp(muster)) {
            grund_ = "no temporary folder";
            return;
        }
        ordner_ = muster;
        const std::string sockel = (ordner_ / "bus").string();
        // The policy lets clients own any name and send to any other, so a mock can take the name
        // of a real system service.
        std::ofstream(ordner_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << sockel
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // Set before starten(), since the child exports adresse_ into its own environment.
        adresse_ = "unix:path=" + sockel;
        starten({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + (ordner_ / "bus.conf").string()});
        for (int i = 0; i < 300; ++i) {
            if (std::filesystem::exists(sockel))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!std::filesystem::exists(sockel)) {
            grund_ = "dbus-daemon did not start";
            return;
        }
        const char* alt = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
        altadresse_ = alt ? std::optional<std::string>(alt) : std::nullopt;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", adresse_.c_str(), 1);
    }
    ~Tsystembus()
    {
        // Services go before the bus they are connected to, and each waitpid() blocks until its
        // process has ended.
        for (auto it = prozesse_.rbegin(); it != prozesse_.rend(); ++it) {
            ::kill(*it, SIGTERM);
            ::waitpid(*it, nullptr, 0);
        }
        if (altadresse_)
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", altadresse_->c_str(), 1);
        else
            ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        std::error_code f;
        if (!ordner_.empty())
            std::filesystem::remove_all(ordner_, f);
    }
    Tsystembus(const Tsystembus&) = delete;
    Tsystembus& operator=(const Tsystembus&) = delete;

    bool bereit() const { return grund_.empty(); }
    const std::string& grund() const { return grund_; }

    // A service that owns name on this bus (python3-dbusmock); false when it cannot run.
    bool dienst(const std::string& name, const std::string& pfad, std::string& grund)
    {
        if (::system("/usr/bin/python3 -c 'import dbusmock' 2>/dev/null") != 0) {
            // The reason goes to the caller's string, not to grund_, so the bus still counts as
            // ready.
            grund = "python3-dbusmock is not installed";
            return false;
        }
        // name is passed twice, as the bus name and as the mock's main interface. Nothing waits
        // here: true means that the launch was made, and the name may appear on the bus only
        // later.
        starten({"/usr/bin/python3", "-m", "dbusmock", "--system", name, pfad, name});
        return true;
    }

private:
    void starten(const std::vector<std::string>& befehl)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", adresse_.c_str(), 1);
            const int still = ::open("/dev/null", O_RDWR);
            ::dup2(still, 0);
            ::dup2(still, 1);
            ::dup2(still, 2);
            // argv points into the strings of befehl, which live until execv() replaces the
            // process; it searches no PATH, so the first entry has to be a full path.
            std::vector<char*> argv;
            for (const std::string& t : befehl)
                argv.push_back(const_cast<char*>(t.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // A failed fork gives -1, which must not be recorded: kill(-1, SIGTERM) in the destructor
        // would signal every process it may reach.
        if (pid > 0)
            prozesse_.push_back(pid);
    }

    std::string grund_;
    std::filesystem::path ordner_;
    std::string adresse_;
    std::optional<std::string> altadresse_;
    std::vector<pid_t> prozesse_;
};
