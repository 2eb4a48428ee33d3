// iaxmodem, a software modem with a real Hayes command interpreter, on a pseudo-terminal
// of its own, and a far end of ours on the loopback that speaks just enough IAX2 for a
// call: it accepts the call and rings (or reports busy), and answers pings. iaxmodem
// reads its configuration below /etc/iaxmodem; the name it is given climbs out of that
// folder into a folder of the test's own, so no root-owned file is needed.
#pragma once
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>
#include <vector>

// Runs iaxmodem as a child process, plays the peer it calls over UDP, and takes both down again.
// The constructor does the whole setup in order, from the temporary folder to the wait for the
// device; a step that fails leaves its reason in grund_, so bereit() has to be asked before the
// device is used. No thread serves the far end: it answers only while a test calls bedienen(),
// which takes the address, call number and sequence number from incoming frames for senden() to
// reply with.
class Tiaxmodem {
public:
    enum class Tgegenstelle { klingelt, besetzt };

    explicit Tiaxmodem(Tgegenstelle gegenstelle = Tgegenstelle::klingelt) : gegenstelle_(gegenstelle)
    {
        const char* programm = "/usr/bin/iaxmodem";
        if (::access(programm, X_OK) != 0) {
            grund_ = "iaxmodem is not installed (Debian package iaxmodem)";
            return;
        }
        char muster[] = "/tmp/iaxmodemXXXXXX";
        if (!::mkdtemp(muster)) {
            grund_ = "no temporary folder";
            return;
        }
        ordner_ = muster;
        geraet_ = (ordner_ / "ttyIAX").string();
        // The far end: a socket of ours.
        sock_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The port iaxmodem is to bind itself, found and released again; fernport stays bound to
        // our socket. The configuration names both, so they must be known before it is written.
        const int eigenerport = freierport();
        const int fernport = binden();
        if (eigenerport <= 0 || fernport <= 0) {
            grund_ = "no UDP port on the loopback";
            return;
        }
        const passwd* pw = ::getpwuid(::getuid());
        const group* gr = ::getgrgid(::getgid());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the child can read it.
        std::ofstream(ordner_ / "modem") << "device " << geraet_ << "\n"
                                         << "owner " << (pw ? pw->pw_name : "root") << ":" << (gr ? gr->gr_name : "root") << "\n"
                                         << "mode 600\nport " << eigenerport << "\nrefresh 0\n"
                                         << "server 127.0.0.1:" << fernport << "\n"
                                         << "peername kostometer\nsecret test\ncidname Kostometer\ncidnumber 0301234\n"
                                         << "codec slinear\n";
        // For the folder /tmp/iaxmodemAb12Cd this gives ../../tmp/iaxmodemAb12Cd/modem, which from
        // /etc/iaxmodem leads to /tmp/iaxmodemAb12Cd/modem. The same string is on the command
        // line, where prozesse() looks for it.
        const std::string name = "../.." + (ordner_ / "modem").string();
        pid_ = ::fork();
        // A failed exec ends the child in _exit, so the copy of the test process runs no
        // destructors or exit handlers.
        if (pid_ == 0) {
            const int log = ::open((ordner_ / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                ::dup2(log, 1);
                ::dup2(log, 2);
            }
            ::setpgid(0, 0);
            ::execl(programm, "iaxmodem", name.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits up to 3 s (300 times 10 ms) for the link; exists() follows it, so the terminal
        // behind it must be there too. After a failed fork the loop is skipped and the reason is
        // set at once.
        for (int i = 0; i < 300 && pid_ > 0; ++i) {
            std::error_code f;
            if (std::filesystem::exists(geraet_, f))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        grund_ = "iaxmodem made no device: " + log();
    }
    ~Tiaxmodem()
    {
        // iaxmodem leaves the process it was started as: its own runs on under the name
        // of our configuration, which no other process bears.
        if (pid_ > 0) {
            // SIGTERM first, then up to 2 s for the processes to go; the list is read anew each
            // time, so SIGKILL is sent just to those still running.
            for (const pid_t p : prozesse())
                ::kill(p, SIGTERM);
            for (int i = 0; i < 200 && !prozesse().empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const pid_t p : prozesse())
                ::kill(p, SIGKILL);
            ::waitpid(pid_, nullptr, WNOHANG);
        }
        if (sock_ >= 0)
            ::close(sock_);
        std::error_code f;
        if (!ordner_.empty())
            std::filesystem::remove_all(ordner_, f);
    }
    Tiaxmodem(const Tiaxmodem&) = delete;
    Tiaxmodem& operator=(const Tiaxmodem&) = delete;

    bool bereit() const { return grund_.empty(); }
    const std::string& grund() const { return grund_; }
    // The link iaxmodem keeps to its pseudo-terminal.
    const std::string& geraet() const { return geraet_; }
    std::string log() const
    {
        std::ifstream ein(ordner_ / "log");
        return std::string(std::istreambuf_iterator<char>(ein), {});
    }

    // Answers what iaxmodem sent to the far end: the call (accepted, then ringing or
    // busy), pings, and an acknowledgement for everything else.
    void bedienen()
    {
        if (sock_ < 0)
            return;
        unsigned char d[2048];
        sockaddr_in von{};
        socklen_t laenge = sizeof von;
        ssize_t n;
        while ((n = ::recvfrom(sock_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&von), &laenge)) > 0) {
            if (n < 12 || !(d[0] & 0x80))
                continue;  // a mini frame: voice
            peer_ = von;
            // The lower 15 bits of the first two bytes are the sender's call number: 0x80 0x05
            // gives 5. It goes back as the destination in our replies.
            fern_ = uint16_t(((d[0] & 0x7F) << 8) | d[1]);
            const uint32_t zeit = uint32_t(d[4]) << 24 | uint32_t(d[5]) << 16 | uint32_t(d[6]) << 8 | d[7];
            const uint8_t oseq = d[8], art = d[10], unter = d[11];
            // An acknowledgement is not answered, or the two ends could acknowledge each other
            // without end; it also uses up no sequence number, so iseq_ stays.
            if (art == iax && unter == ack)
                continue;
            iseq_ = uint8_t(oseq + 1);
            if (art == iax && unter == neu) {
                // ACK and PONG repeat the timestamp of the frame they answer, while ACCEPT and the
                // call state carry our own time from jetzt().
                senden(iax, ack, zeit);
                const unsigned char format[] = {9, 4, 0, 0, 0, 0x40};  // slinear
                senden(iax, accept, jetzt(), format, sizeof format);
                senden(control, gegenstelle_ == Tgegenstelle::besetzt ? busy : ringing, jetzt());
            } else if (art == iax && unter == ping) {
                senden(iax, pong, zeit);
            } else {
                senden(iax, ack, zeit);
            }
        }
    }

private:
    static constexpr uint8_t iax = 6, control = 4;

    // The running iaxmodem processes of this configuration.
    std::vector<pid_t> prozesse() const
    {
        std::vector<pid_t> gefunden;
        const std::string name = "../.." + (ordner_ / "modem").string();
        std::error_code f;
        for (const auto& e : std::filesystem::directory_iterator("/proc", f)) {
            const std::string nummer = e.path().filename().string();
            if (nummer.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream ein(e.path() / "cmdline");
            const std::string zeile(std::istreambuf_iterator<char>(ein), {});
            std::ifstream st(e.path() / "stat");
            // The third field of stat is the state. A process that ended but was not yet waited
            // for is a zombie, Z, and must not count, as the destructor waits for this list to
            // become empty.
            std::string feld, kommando, zustand;
            st >> feld >> kommando >> zustand;
            if (zustand != "Z" && zeile.find(name) != std::string::npos)
                gefunden.push_back(pid_t(std::stol(nummer)));
        }
        return gefunden;
    }
    static constexpr uint8_t neu = 1, ping = 2, pong = 3, ack = 4, accept = 7;
    // Subtypes count within their frame type: 3 is pong under iax but ringing under control, so
    // unter means nothing without art.
    static constexpr uint8_t ringing = 3, busy = 5;

    static int freierport()
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        int port = -1;
        if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) == 0)
            port = ntohs(a.sin_port);
        if (s >= 0)
            ::close(s);
        return port;
    }
    int binden()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        if (sock_ < 0 || ::bind(sock_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &l) != 0)
            return -1;
        return ntohs(a.sin_port);
    }
    uint32_t jetzt() const
    {
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - anfang_).count());
    }
    void senden(uint8_t art, uint8_t unter, uint32_t zeit, const unsigned char* ies = nullptr, size_t n = 0)
    {
        // The header holds our call number with the full-frame bit 0x80, theirs, the time
        // big-endian, both sequence numbers, type and subtype. With eigen_ 7 the first bytes are
        // 0x80 0x07; the six-byte format element makes a frame of 18 bytes.
        unsigned char f[64] = {uint8_t(0x80 | (eigen_ >> 8)), uint8_t(eigen_ & 0xFF), uint8_t(fern_ >> 8), uint8_t(fern_ & 0xFF),
                               uint8_t(zeit >> 24), uint8_t(zeit >> 16), uint8_t(zeit >> 8), uint8_t(zeit),
                               oseq_, iseq_, art, unter};
        for (size_t i = 0; i < n && i + 12 < sizeof f; ++i)
            f[12 + i] = ies[i];
        ::sendto(sock_, f, 12 + n, 0, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
        // An ACK takes no sequence number. On a first call the ACK and the ACCEPT both go out with
        // 0, the ringing or busy frame with 1.
        if (!(art == iax && unter == ack))
            ++oseq_;
    }

    Tgegenstelle gegenstelle_;
    std::string grund_;
    std::filesystem::path ordner_;
    std::string geraet_;
    pid_t pid_ = -1;
    int sock_ = -1;
    sockaddr_in peer_{};
    uint16_t eigen_ = 7, fern_ = 0;
    uint8_t oseq_ = 0, iseq_ = 0;
    std::chrono::steady_clock::time_point anfang_ = std::chrono::steady_clock::now();
};
