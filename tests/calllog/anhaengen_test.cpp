// The month file under hostile conditions: a disk that fills, a half line left behind,
// two instances appending at once, and things in the file's place that are no file.
#include "calllog/protokoll.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testhilfen.h"
#include "util/zeittext.h"
#include "util/cp1252.h"

namespace fs = std::filesystem;

namespace {

// Checks that appending a call with protokollschreiben extends the month file by one whole line on
// the right running total, or is refused with a reason and leaves the content alone. The tests
// look at the raw bytes and at the file's size and mode, not through the log's own reader. What
// could hang or needs a limit of its own runs in a child process, whose exit code carries the
// verdict. The name below goes with the date in anruf; a change to one needs the other.
const std::string dezember = "Dezember.26";
const std::string kopf = std::string(protokollkopf) + "\r\n";

// The entry text stays empty, so the running total is the last word of the written line; summen
// relies on this.
Tprotokolleintrag anruf(int minute, const char* kosten)
{
    Tprotokolleintrag e;
    e.start = {2026, 12, 22, 16, minute, 0, 0};
    e.laenge = Tdauer::sekunden(60);
    e.kosten = Tbetrag::ausdm(textzubetrag(kosten));
    return e;
}

std::string lesen(const fs::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void schreiben(const fs::path& datei, const std::string& bytes)
{
    std::ofstream(datei, std::ios::binary) << bytes;
}

// Runs f in a child and gives its exit code; a child that hangs is killed after 10 s.
int imkind(const std::function<int()>& f)
{
    const pid_t kind = ::fork();
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes buffers copied from the parent.
    if (kind == 0) {
        ::alarm(10);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    // Deaths by signal are reported above 100, apart from the small codes f returns: the alarm's
    // SIGALRM, 14, gives 114.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The running totals of the file's entry lines.
std::vector<std::string> summen(const std::string& inhalt)
{
    std::vector<std::string> s;
    size_t pos = inhalt.find("\r\n");  // after the heading
    while (pos != std::string::npos && pos + 2 < inhalt.size()) {
        const size_t ende = inhalt.find("\r\n", pos + 2);
        // Without a closing line break ende is npos, the length becomes huge and substr takes the
        // rest; the loop then ends.
        const std::string zeile = inhalt.substr(pos + 2, ende - pos - 2);
        s.push_back(zeile.substr(zeile.rfind(' ') + 1));
        pos = ende;
    }
    return s;
}

using Anhaengen = Verzeichnistest;

TEST_F(Anhaengen, AShortWriteIsCutBackAndTheFileStaysAsItWas)
{
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(0, "7.08")).ergebnis);
    const std::string vorher = lesen(verzeichnis / dezember);
    // The disk is full a few bytes into the next entry.
    const int code = imkind([&] {
        // Going over the size limit raises SIGXFSZ, which would kill the child; ignored, the write
        // fails with an error that the append can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 20 bytes end inside the new line, whose date and start time alone take 21. The limit
        // holds for the child, so the parent can write again below.
        const rlimit grenze{vorher.size() + 20, vorher.size() + 20};
        if (::setrlimit(RLIMIT_FSIZE, &grenze) != 0)
            return 2;
        const Tprotokollergebnis r = protokollschreiben(verzeichnis, anruf(10, "0.24"));
        return !r.ergebnis && r.ergebnis.grund() == "Datei zu gro\u00df" ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "the append fails and says why";
    EXPECT_EQ(lesen(verzeichnis / dezember), vorher) << "no half line is left";

    // Space again: the next entry is a whole line on the right total.
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(20, "0.24")).ergebnis);
    EXPECT_EQ(summen(lesen(verzeichnis / dezember)), (std::vector<std::string>{"7.08", "7.32"}));
}

TEST_F(Anhaengen, AnEntryAfterAFileWithoutALineEndStartsALineAndTheTotalReadsRight)
{
    const std::string alt = kopf + "22.Dez.2026  16:00:00  16:01:00  00:01:00  7.08  7.08\r\n";
    const struct { const char* name; std::string ende; } faelle[] = {
        {"a half line", "22.Dez.2026  16:30:1"},
        {"junk", std::string(3000, 'x')},
        {"a line without CR LF holding a number", "Preis 99.99"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        schreiben(verzeichnis / dezember, alt + f.ende);
        ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(40, "0.24")).ergebnis);
        const std::string neu = lesen(verzeichnis / dezember);
        // The broken rest is kept as it is; the append puts a line break before its own line.
        ASSERT_EQ(neu.substr(0, alt.size() + f.ende.size()), alt + f.ende);
        EXPECT_EQ(neu.substr(alt.size() + f.ende.size(), 4), "\r\n22") << "the entry begins a line";
        // 7.08 and 0.24 give 7.32 in the 12 bytes at the end; a total taken from "Preis 99.99"
        // would give 100.23.
        EXPECT_EQ(neu.substr(neu.size() - 12), "0.24  7.32\r\n") << "the total of the last entry line";
    }
}

TEST_F(Anhaengen, TwoAppendersUnderTheLockGiveConsecutiveTotals)
{
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(0, "1.00")).ergebnis);
    std::vector<pid_t> kinder;
    for (int k = 0; k < 2; ++k) {
        const pid_t kind = ::fork();
        if (kind == 0) {
            for (int i = 0; i < 50; ++i)
                if (!protokollschreiben(verzeichnis, anruf(1 + i % 50, "1.00")).ergebnis)
                    ::_exit(1);
            ::_exit(0);
        }
        kinder.push_back(kind);
    }
    for (pid_t kind : kinder) {
        int status = 0;
        ::waitpid(kind, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> s = summen(lesen(verzeichnis / dezember));
    ASSERT_EQ(s.size(), 101u);
    // The order in which the two children write is open, but the totals are not: if both went on
    // from the same earlier total, one value would appear twice and the last would be too low.
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s[i], std::to_string(i + 1) + ".00") << "line " << i;
}

TEST_F(Anhaengen, WhatIsNoFileInTheMonthFilesPlaceIsRefusedWithoutWaiting)
{
    const fs::path monat = verzeichnis / dezember;
    schreiben(verzeichnis / "ziel", kopf);
    const struct { const char* name; std::function<void()> anlegen; const char* grund; } faelle[] = {
        {"FIFO", [&] { ::mkfifo(monat.c_str(), 0600); }, "Keine regul\u00e4re Datei"},
        {"directory", [&] { fs::create_directory(monat); }, "Ist ein Verzeichnis"},
        {"link to a file", [&] { fs::create_symlink(verzeichnis / "ziel", monat); },
         "Die Monatsdatei ist eine symbolische Verkn\u00fcpfung"},
        {"link to a device", [&] { fs::create_symlink("/dev/null", monat); },
         "Die Monatsdatei ist eine symbolische Verkn\u00fcpfung"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::error_code fehler;
        // Nothing exists here in the first round, and a link is removed without touching its
        // target; the error code keeps a failure from throwing.
        fs::remove_all(monat, fehler);
        f.anlegen();
        // In a child: a FIFO that blocked would be killed by the alarm, not hang the test.
        EXPECT_EQ(imkind([&] {
                      const Tprotokollergebnis r = protokollschreiben(verzeichnis, anruf(5, "0.12"));
                      return !r.ergebnis && r.ergebnis.grund() == f.grund ? 0 : 1;
                  }),
                  0);
    }
    EXPECT_EQ(lesen(verzeichnis / "ziel"), kopf) << "nothing written through the link";
}

TEST_F(Anhaengen, AMonthFileOf100MegabytesIsRefused)
{
    const fs::path monat = verzeichnis / dezember;
    schreiben(monat, kopf);
    fs::resize_file(monat, 100u << 20);  // sparse: no disk taken
    const Tprotokollergebnis r = protokollschreiben(verzeichnis, anruf(5, "0.12"));
    EXPECT_FALSE(r.ergebnis);
    EXPECT_EQ(r.ergebnis.grund(), "Datei zu gro\u00df");
    EXPECT_EQ(fs::file_size(monat), 100u << 20);
}

TEST_F(Anhaengen, ANewMonthFileIsTheUsersAlone)
{
    ::umask(022);
    // Under this mask a file created with the usual 0666 would become 0644 and readable by others,
    // so the 0600 below must come from the append itself.
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(5, "0.12")).ergebnis);
    struct stat st {};
    ASSERT_EQ(::stat((verzeichnis / dezember).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
