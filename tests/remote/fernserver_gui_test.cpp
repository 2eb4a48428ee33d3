// The remote control's socket: its place and rights, the server in the event loop and
// the client, malformed and oversized requests, and a process of another user.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <filesystem>
#include <gtest/gtest.h>

#include "nebenher.h"
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "testhilfen.h"

#include "anwendung/anwendung.h"
#include "remote/fernserver.h"
#include "stelluhr.h"
#include "remote/fernsocket.h"
#include "remote/fernbefehl.h"

namespace fs = std::filesystem;

namespace {


// Runs a server in the test's own event loop, with a handler that records each line it is given
// and numbers its replies. The tests can therefore tell from a reply how many requests got as far
// as the handler.
class Fernserver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        ASSERT_EQ(chmod(verzeichnis.path().toLocal8Bit().constData(), 0700), 0);
        pfad = fs::path(verzeichnis.path().toStdString()) / fernsocketname;
        const Tergebnis e = server.lauschen(pfad);
        ASSERT_TRUE(e) << e.grund();
    }
    // The client blocks until its reply comes, while the server needs the event loop to give one,
    // so the call goes through nebenher. A failure comes back as text and shows its reason in the
    // comparison that fails.
    std::string anfragen(const std::string& zeile)
    {
        const auto r = nebenher([&] { return fernanfragen(pfad, zeile, 3000); });
        if (!r)
            return "Verbindungsfehler: " + r.grund();
        return *r;
    }
    // Sends raw bytes and reads the reply until the server closes.
    std::string roh(const std::string& bytes)
    {
        return nebenher([&] {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strcpy(a.sun_path, pfad.c_str());
            std::string antwort;
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // The server may close before it has read everything, as with an oversized
                // request. Without MSG_NOSIGNAL the write would then raise SIGPIPE and end the
                // whole test program.
                send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                // Closes only the sending side. The server sees the end of the input, which
                // completes a line without a line end, and the reply can still be read.
                shutdown(fd, SHUT_WR);
                char puffer[1024];
                ssize_t n;
                while ((n = recv(fd, puffer, sizeof puffer, 0)) > 0)
                    antwort.append(puffer, size_t(n));
            }
            close(fd);
            return antwort;
        });
    }

    QTemporaryDir verzeichnis;
    fs::path pfad;
    std::vector<std::string> anfragen_;
    // The line is recorded before it is parsed, so a malformed request counts as well: after one
    // such line the next good one is answered with 0:02. The number is appended to a fixed 0:0, so
    // it reads as a time only up to nine requests.
    Tfernserver server{[this](const std::string& zeile) {
        anfragen_.push_back(zeile);
        const auto a = fernanfragelesen(zeile);
        if (!a)
            return fernfehlertext(a.grund());
        return fernantworttext({true, false, "0:0" + std::to_string(anfragen_.size()), ""});
    }};
};

// lstat looks at the entry itself, so a symbolic link to a socket would not pass.
TEST_F(Fernserver, TheSocketIsTheOwnersOnly)
{
    struct stat st {};
    ASSERT_EQ(lstat(pfad.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, getuid());
}

// The program's server asks the application itself, without a window between: a remote
// start runs a call whose status the application gives as it stands.
TEST_F(Fernserver, TheApplicationAnswersTheProgramsServerDirectly)
{
    Tstelluhr uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0});
    Tanwendungsdienste dienste;
    dienste.uhr = &uhr;
    Tanwendung anwendung(dienste);
    anwendung.starten();  // no files: the City cell of the band in force
    int meldungen = 0;
    const Tbeobachtung b = anwendung.beobachten({Taenderung::gespraech}, [&](Taenderung) { ++meldungen; });
    // This server listens on a path of its own, because the fixture's server already holds pfad in
    // the same folder.
    Tfernserver programm(anwendung);
    const fs::path ort = fs::path(verzeichnis.path().toStdString()) / "programm";
    ASSERT_TRUE(programm.lauschen(ort));
    const auto frage = [&](const std::string& zeile) {
        const auto r = nebenher([&] { return fernanfragen(ort, zeile, 3000); });
        return r ? *r : "Verbindungsfehler";
    };
    EXPECT_EQ(frage("STATUS\n"), "OK FREI NUTZER -");
    EXPECT_EQ(frage("START\n"), "OK LAEUFT MODEM 0:00 0.00");
    EXPECT_TRUE(anwendung.gespraech().laeuft());
    // The clock does not run by itself: 95 s are added and one tick lets the application take them
    // in, which gives the 1:35 in the next reply.
    uhr.vorstellensekunden(95);
    anwendung.ticken();
    EXPECT_EQ(frage("STATUS\n"), "OK LAEUFT MODEM 1:35 0.24");
    EXPECT_GE(meldungen, 3) << "an observer of the call is told of each request";
}

TEST_F(Fernserver, OneLineInOneLineOut)
{
    EXPECT_EQ(anfragen("STATUS\n"), "OK LAEUFT NUTZER 0:01");
    EXPECT_EQ(anfragen("START Oma\n"), "OK LAEUFT NUTZER 0:02");
    EXPECT_EQ(anfragen_, (std::vector<std::string>{"STATUS", "START Oma"}));
}

// The numbers in the replies show which requests reach the handler. KAFFEE is the first, the long
// START the second, the line with the zero byte the third, STOP the fourth and the unended STATUS
// the fifth. The two oversized requests and the empty connection are not counted, so the last
// STATUS is the sixth.
TEST_F(Fernserver, MalformedAndOversizedRequestsGetAnErrorAndTheServerGoesOn)
{
    EXPECT_EQ(anfragen("KAFFEE\n"), "FEHLER unbekannte Anfrage");
    EXPECT_EQ(roh(std::string(600, 'S')), "FEHLER Anfrage zu lang\n");
    // START and its space are 6 bytes, and 505 more make 511, or 512 with the line end. One x more
    // in the next request goes over the limit.
    EXPECT_EQ(roh("START " + std::string(505, 'x') + "\n"), "OK LAEUFT NUTZER 0:02\n") << "511 bytes and the line end fit";
    EXPECT_EQ(roh("START " + std::string(506, 'x') + "\n"), "FEHLER Anfrage zu lang\n");
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and never send it.
    EXPECT_EQ(roh(std::string("STOP\0\n", 6)), "FEHLER Steuerzeichen in der Anfrage\n");
    EXPECT_EQ(roh("STOP\nSTART\n"), "OK LAEUFT NUTZER 0:04\n") << "one request per connection";
    EXPECT_EQ(roh("STATUS"), "OK LAEUFT NUTZER 0:05\n") << "a line closed without its end";
    EXPECT_EQ(roh(""), "");
    EXPECT_EQ(anfragen("STATUS\n"), "OK LAEUFT NUTZER 0:06");
    EXPECT_EQ(anfragen_.back(), "STATUS");
}

// The sending side stays open here, so only the line end can complete the request. The reply 0:01
// shows that the two pieces reached the handler as one line.
TEST_F(Fernserver, ARequestCanComeInPieces)
{
    const std::string antwort = nebenher([&] {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, pfad.c_str());
        std::string r;
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            send(fd, "STA", 3, MSG_NOSIGNAL);
            // The pause gives the server time to read the first piece alone. Sent back to back,
            // both could arrive in a single read.
            usleep(100 * 1000);
            send(fd, "TUS\n", 4, MSG_NOSIGNAL);
            char puffer[600];
            ssize_t n;
            while ((n = recv(fd, puffer, sizeof puffer, 0)) > 0)
                r.append(puffer, size_t(n));
        }
        close(fd);
        return r;
    });
    EXPECT_EQ(antwort, "OK LAEUFT NUTZER 0:01\n");
}

// A forked child gives up root and tries the socket as another user. Its exit code carries the
// result: 0 for refused on both sides, 1 for any other answer, 3 for no connection and 77 when it
// could not change its user.
TEST_F(Fernserver, AnotherUsersProcessIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    // Open the way to the socket, so that only the peer check stands between.
    ASSERT_EQ(chmod(verzeichnis.path().toLocal8Bit().constData(), 0755), 0);
    // On Linux connecting needs write permission on the socket file as well as passage through its
    // folder, so both are opened.
    ASSERT_EQ(chmod(pfad.c_str(), 0666), 0);
    const pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. The child leaves with _exit, so that the exit handlers inherited from the
        // parent do not run twice.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, pfad.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            _exit(3);
        send(fd, "START\n", 6, MSG_NOSIGNAL);
        std::string antwort;
        char puffer[600];
        ssize_t n;
        while ((n = recv(fd, puffer, sizeof puffer, 0)) > 0)
            antwort.append(puffer, size_t(n));
        // The client, too, refuses a socket that is not its user's.
        const auto r = fernanfragen(pfad, "STATUS\n", 2000);
        _exit(antwort == "FEHLER Zugriff verweigert\n" && !r && r.art<Tfernfehlerart>() == Tfernfehlerart::verweigert ? 0 : 1);
    }
    int status = 0;
    // The parent must not block in waitpid: the server that the child is waiting for runs in this
    // event loop.
    while (waitpid(kind, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 77) << "cannot leave root";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(anfragen_.empty()) << "the other user's request never reached the meter";
    EXPECT_EQ(anfragen("STATUS\n"), "OK LAEUFT NUTZER 0:01") << "the owner still gets in";
}

TEST(Fernsocket, ASecondServerReplacesALeftoverSocketButNoOtherFile)
{
    QTemporaryDir verzeichnis;
    const fs::path pfad = fs::path(verzeichnis.path().toStdString()) / fernsocketname;
    {
        // A run that died leaves its socket behind.
        const Twert<int> alt = fernlauschen(pfad);
        ASSERT_TRUE(alt) << alt.grund();
        // Closing the descriptor does not remove the name from the folder, which is just the state
        // a dead run leaves: a socket file that nobody listens on.
        close(*alt);
    }
    const auto weg = fernanfragen(pfad, "STATUS\n", 1000);
    ASSERT_FALSE(weg);
    EXPECT_EQ(weg.art<Tfernfehlerart>(), Tfernfehlerart::keinmeter);
    // A plain bind to a name that exists fails, so success here means that the leftover was
    // cleared away first.
    const Twert<int> neu = fernlauschen(pfad);
    ASSERT_TRUE(neu) << neu.grund();
    close(*neu);

    // An ordinary file at the same kind of place must survive with an error as the answer, since
    // it may be someone's data.
    const fs::path datei = fs::path(verzeichnis.path().toStdString()) / "datei";
    { std::ofstream(datei) << "bleibt"; }
    const Twert<int> keins = fernlauschen(datei);
    EXPECT_FALSE(keins);
    EXPECT_NE(keins.grund().find("kein Socket"), std::string::npos) << keins.grund();
    EXPECT_TRUE(fs::is_regular_file(datei));
}

TEST(Fernsocket, ThePlaceIsADirectoryOfTheOwnersOnly)
{
    QTemporaryDir verzeichnis;
    const std::string lauf = verzeichnis.path().toStdString();
    {
        ASSERT_EQ(chmod(lauf.c_str(), 0700), 0);
        Tumgebung xdg("XDG_RUNTIME_DIR", lauf.c_str());
        const auto ort = fernsocketort();
        ASSERT_TRUE(ort) << ort.grund();
        EXPECT_EQ(*ort, fs::path(lauf) / "kostometer.sock");
        // Open to the group is as open as to all.
        for (const mode_t offen : {0755, 0750, 0710, 0705, 0701}) {
            // The owner keeps full rights in each mode, and the group, the others or both get at
            // least the execute bit. On a folder that bit alone, as in 0710 or 0701, allows
            // passing through it.
            ASSERT_EQ(chmod(lauf.c_str(), offen), 0);
            EXPECT_FALSE(fernsocketort()) << std::oct << offen << ": others may enter";
        }
    }
    {
        // Without XDG_RUNTIME_DIR: a directory of its own under the temporary directory.
        Tumgebung xdg("XDG_RUNTIME_DIR", nullptr);
        // The folder still has the mode 0701 from the loop above, which was refused as a runtime
        // directory. As the temporary directory it may be open, because the folder made inside it
        // is what counts.
        Tumgebung tmp("TMPDIR", lauf.c_str());
        const fs::path eigen = fs::path(lauf) / ("kostometer-" + std::to_string(getuid()));
        const auto ort = fernsocketort();
        ASSERT_TRUE(ort) << ort.grund();
        EXPECT_EQ(*ort, eigen / "kostometer.sock");
        struct stat st {};
        ASSERT_EQ(lstat(eigen.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Someone who made the directory first, open for all, or as a link, is refused.
        ASSERT_EQ(chmod(eigen.c_str(), 0777), 0);
        EXPECT_FALSE(fernsocketort());
        // The folder has to go before a link can take its name. It is still empty, as asking for
        // the place creates no socket in it.
        fs::remove(eigen);
        fs::create_directory(fs::path(lauf) / "woanders");
        // The link's target has the right owner and mode, so the link itself is the only ground
        // left for the refusal.
        ASSERT_EQ(chmod((fs::path(lauf) / "woanders").c_str(), 0700), 0);
        fs::create_directory_symlink(fs::path(lauf) / "woanders", eigen);
        EXPECT_FALSE(fernsocketort());
    }
}

}  // namespace

namespace {

TEST(Fernsocket, AMeterThatDropsTheRequestIsToldInGerman)
{
    QTemporaryDir verzeichnis;
    const fs::path pfad = fs::path(verzeichnis.path().toStdString()) / fernsocketname;
    const Twert<int> offen = fernlauschen(pfad);
    ASSERT_TRUE(offen) << offen.grund();
    const int lauscher = *offen;
    // A meter that takes the connection and closes it with the request unread: the
    // kernel resets the line, and the client's read fails.
    std::thread meter([lauscher] {
        // Both polls have a limit of 5 s, so the thread ends and join returns even if no client
        // ever connects.
        pollfd p{lauscher, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1)
            return;
        const int verbunden = accept(lauscher, nullptr, nullptr);
        // Waits until the request has arrived but does not read it. A close before that would find
        // nothing unread, and the client would meet a different end than the reset this test is
        // about.
        pollfd d{verbunden, POLLIN, 0};
        poll(&d, 1, 5000);
        close(verbunden);
    });
    const auto antwort = fernanfragen(pfad, "STATUS\n", 5000);
    // The thread still uses the listening descriptor, so it has to be finished before that is
    // closed.
    meter.join();
    close(lauscher);
    ASSERT_FALSE(antwort);
    const std::string text = antwort.grund();
    EXPECT_EQ(text, "Die Gegenseite hat die Verbindung abgebrochen");
}

}  // namespace
