// The built program on the command line, with no display at all: what it prints and
// how it ends, for a table of argument lists.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

// What one run leaves behind: both streams whole, as raw bytes, and how the process ended. code
// holds the exit status of a normal end, or 128 plus the signal number. The -1 survives only when
// laufen gave up before starting anything; no finished process can yield it, so no expected code
// is met by accident.
struct Lauf {
    std::string aus, fehler;
    int code = -1;
};

// Runs the program with a fresh environment: its own XDG folders, no display.
class Programmaufruf : public Verzeichnistest {
protected:
    // vorspann: a program that runs the meter (faketime with its clock).
    Lauf laufen(const std::vector<std::string>& argumente, const std::vector<std::string>& vorspann = {})
    {
        // O_CLOEXEC makes all four descriptors vanish at execve. The program keeps just the copies
        // that dup2 puts on 1 and 2, because a duplicated descriptor does not inherit the flag.
        int aus[2], fehler[2];
        if (pipe2(aus, O_CLOEXEC) != 0 || pipe2(fehler, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe";
            return {};
        }
        // execve hands over this list and nothing else, so a variable the program needs has to be
        // added here; whatever the test itself was started with does not reach it. The home,
        // config and data folders are only named, not made, which lets the tests check afterwards
        // whether the program created them. The strings must outlive the fork, since envp points
        // into them.
        std::vector<std::string> umgebung = {
            "HOME=" + (verzeichnis / "home").string(),
            "XDG_CONFIG_HOME=" + (verzeichnis / "config").string(),
            "XDG_DATA_HOME=" + (verzeichnis / "data").string(),
            "XDG_RUNTIME_DIR=" + laufzeit.string(),
            "PATH=/usr/bin:/bin",
            "LANG=C.UTF-8",
            // libfaketime goes before the sanitizers' runtime in a sanitized build.
            "ASAN_OPTIONS=verify_asan_link_order=0",
        };
        const pid_t kind = fork();
        if (kind == 0) {
            dup2(aus[1], 1);
            dup2(fehler[1], 2);
            // The wrapper and its own arguments come first, then the program, then the program's
            // arguments: {"/usr/bin/faketime", "3999-12-31 10:00:00"} before {"--billigste", "5"}
            // gives five entries and the closing null. execve does not search PATH, so whichever
            // comes first has to be a path.
            std::vector<char*> argv;
            for (const auto& v : vorspann)
                argv.push_back(const_cast<char*>(v.c_str()));
            argv.push_back(const_cast<char*>(KOSTO_PROGRAMM));
            for (const auto& a : argumente)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (auto& u : umgebung)
                envp.push_back(u.data());
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve failed. _exit leaves out the exit handlers and the flushing
            // of stdio buffers copied from the test process, which would otherwise be written
            // twice. The 126 then shows up as the code of the run, and no table here expects it.
            _exit(126);
        }
        // The parent has to give up its copies of the write ends: read reports the end of a stream
        // only once the last writer is closed. With these left open the loop below would never see
        // the end and would run into its time limit each time.
        close(aus[1]);
        close(fehler[1]);
        Lauf lauf;
        // Both streams are read side by side. Reading one to its end first could lock up: the
        // program would block on the full pipe of the other while the test waits for it to finish.
        pollfd fds[2] = {{aus[0], POLLIN, 0}, {fehler[0], POLLIN, 0}};
        int offen = 2;
        // A program that hangs is killed after 20 s instead of hanging the test.
        while (offen > 0) {
            // The 20000 ms begin again with each poll, so the limit is 20 s without anything from
            // either stream, not 20 s of total running time. A failing poll is treated the same
            // way as a timeout. The break leaves descriptors open for the loop further down to
            // close.
            if (poll(fds, 2, 20000) <= 0) {
                kill(kind, SIGKILL);
                break;
            }
            for (int i = 0; i < 2; ++i) {
                // POLLHUP has to count too: a stream closed without remaining data may report it
                // without POLLIN, and the loop would then spin without ever reaching the read that
                // notices the end. A negative fd is a stream already finished.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char puffer[4096];
                const ssize_t n = read(fds[i].fd, puffer, sizeof puffer);
                // 0 is the end of the stream, a negative value an error; both finish it. The -1
                // makes poll ignore this slot from now on and keeps the loop after it from closing
                // the same descriptor twice.
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --offen;
                } else {
                    (i == 0 ? lauf.aus : lauf.fehler).append(puffer, size_t(n));
                }
            }
        }
        // After a normal end both slots are -1 and nothing happens here; only a run that was cut
        // short still has something to close.
        for (const pollfd& f : fds)
            if (f.fd >= 0)
                close(f.fd);
        int status = 0;
        // Waits for the end and collects the process, after a kill as well, so that no zombie
        // stays behind. It comes after reading: a program still writing into a full pipe would not
        // end.
        waitpid(kind, &status, 0);
        // The way a shell counts it: a hanging program ended by SIGKILL (9) gives 137, which
        // cannot be confused with the 0, 1 and 2 of the tables.
        lauf.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return lauf;
    }

    // The base class goes first, because create_directory makes only the last part of a path and
    // needs verzeichnis to be there.
    void SetUp() override
    {
        Verzeichnistest::SetUp();
        laufzeit = verzeichnis / "run";
        fs::create_directory(laufzeit);
        // The XDG rules want a runtime folder that its owner alone can enter. Setting the mode
        // outright makes it 0700 whatever the umask left.
        fs::permissions(laufzeit, fs::perms::owner_all);
    }
    // Set in SetUp and passed on by laufen as XDG_RUNTIME_DIR; the only one of the XDG folders
    // that exists before the program runs.
    fs::path laufzeit;
};

TEST_F(Programmaufruf, ArgumentsOutputAndExitCodes)
{
    // The whole grid for 5:30 minutes on a Monday at 10:00. The arrows mark the tariff in force at
    // that moment, one for the zones until 1995 and one for those of 1996; the blank cells are
    // pairs of zone and tariff that do not exist.
    const std::string gitter =
        "Kostenvergleich         Ort   Nah  Fern  City   R50  R200  Fern\n"
        "Normal (bis 95)   -->  0.23  1.38  3.68\n"
        "Billig (bis 95)        0.23  0.69  1.84\n"
        "Freizeittarif                            0.36  0.96  1.92  2.04\n"
        "Vormittagstarif   -->                    0.48  1.56  3.36  3.48\n"
        "Nachmittagstarif                         0.48  1.32  3.00  3.24\n"
        "Mondscheintarif                          0.24  0.72  1.32  1.68\n"
        "Nachttarif                               0.24  0.36  0.36  0.36\n";
    // Two rows pick single cells out of the grid above: City in the row Freizeittarif is 0.36, and
    // zone 3 with tariff 2, both counted from 1, is Fern in the row Billig, 1.84. City with Normal
    // is one of its blank cells and therefore an error.
    const struct {
        std::vector<std::string> argumente;
        std::string aus;      // exact
        std::string fehler;   // the start of stderr
        int code;
    } faelle[] = {
        {{"--version"}, "kostometer 2.1\n", "", 0},
        {{"--kosten", "5:30", "--zeitpunkt", "1996-03-04 10:00"}, gitter, "", 0},
        {{"--kosten=5:30", "--zone=city", "--tarif=freizeit"}, "0.36\n", "", 0},
        {{"--kosten", "5:30", "--zone", "3", "--tarif", "2"}, "1.84\n", "", 0},
        {{"--kosten", "5:30", "--zone", "City", "--tarif", "Normal"}, "",
         "kostometer: die Zone City gibt es im Tarif Normal (bis 95) nicht\nAufruf:", 2},
        {{"--kosten", "f\xC3\xBCnf"}, "", "kostometer: ung\xC3\xBCltige Dauer", 2},
        {{"--kosten", "1", "--eintrag", "Oma"}, "", "kostometer: ", 1},
        {{"--status"}, "Kein Kostometer l\xC3\xA4uft.\n", "", 1},
        {{"--stop"}, "Kein Kostometer l\xC3\xA4uft.\n", "", 1},
        {{"--start"}, "", "kostometer: Kein Kostometer l\xC3\xA4uft, und es l\xC3\xA4sst sich hier nicht starten", 1},
        {{"--frobnicate"}, "", "kostometer: unbekannte Option --frobnicate\nAufruf:", 2},
        {{"--start", "--stop"}, "", "kostometer: nur eine Aufgabe auf einmal\nAufruf:", 2},
        {{"--kosten", "1", "-platform", "xcb"}, "", "kostometer: unerwartetes Argument -platform\n", 2},
        {{"--export", "--jahr", "1996"}, "", "kostometer: --export braucht --csv oder --html\n", 2},
        {{"--billigste", "5:30", "--zeitpunkt", "1996-03-09 12:00"},
         "Kosten eines Gespr\xC3\xA4" "chs von 5:30 Minuten ab Sa 09.03.1996 12:00, billigste zuerst (DM):\n"
         "1. City           Freizeittarif    0.36\n"
         "2. R50            Freizeittarif    0.96  +0.60\n"
         "3. R200           Freizeittarif    1.92  +1.56\n"
         "4. Fern           Freizeittarif    2.04  +1.68\n"
         "bis 1995:\n"
         "   Ort (bis 95)   Billig (bis 95)  0.23\n"
         "   Nah (bis 95)   Billig (bis 95)  0.69\n"
         "   Fern (bis 95)  Billig (bis 95)  1.84\n", "", 0},
        {{"--woche", "5", "--zone", "Mond"}, "", "kostometer: unbekannte Zone Mond", 2},
        {{"--woche", "5", "--eintrag", "Oma"}, "", "kostometer: ", 1},
        // The window itself says in German why it cannot open, instead of Qt's abort.
        {{}, "", "kostometer: Das Fenster des Kostometers braucht eine Anzeige", 1},
        {{"-platform", "xcb"}, "", "kostometer: Das Fenster des Kostometers braucht eine Anzeige", 1},
    };
    // Each row is a process of its own, but all share the folders of this one test, so the checks
    // for folders at the end cover every row, the failing ones too.
    for (const auto& f : faelle) {
        std::string text;
        for (const auto& a : f.argumente)
            text += a + " ";
        const Lauf lauf = laufen(f.argumente);
        EXPECT_EQ(lauf.aus, f.aus) << text;
        // Compares only as much of stderr as the row gives. If the program wrote less than that,
        // substr returns the shorter text and the comparison fails.
        EXPECT_EQ(lauf.fehler.substr(0, f.fehler.size()), f.fehler) << text << "\n" << lauf.fehler;
        // An empty beginning would match any text, so a row that expects no error needs this
        // second check that stderr is really empty.
        if (f.fehler.empty()) {
            EXPECT_EQ(lauf.fehler, "") << text;
        }
        EXPECT_EQ(lauf.code, f.code) << text;
    }
    // Outside the table, since the table compares stdout exactly and here only its beginning is
    // fixed; rfind with position 0 tests just that.
    const Lauf hilfe = laufen({"--help"});
    EXPECT_EQ(hilfe.code, 0);
    EXPECT_EQ(hilfe.aus.rfind("Aufruf: kostometer", 0), 0u);
    // No job made a folder: they only read.
    EXPECT_FALSE(fs::exists(verzeichnis / "data"));
    EXPECT_FALSE(fs::exists(verzeichnis / "config"));
}

// A price list imported, listed, a call priced by a provider and a destination ranked,
// the program as the user runs it.
TEST_F(Programmaufruf, OtherProviders)
{
    const fs::path daten = verzeichnis / "daten";
    fs::create_directory(daten);
    // Takes the list by value because it appends to it. Every call works on the same data folder,
    // so the steps build on each other: the refused import has to find it empty, and the listing
    // and the prices need the import that succeeded.
    auto lauf = [&](std::vector<std::string> a) {
        a.insert(a.end(), {"--datenordner", daten.string()});
        return laufen(a);
    };
    const fs::path falsch = verzeichnis / "falsch.csv", gut = verzeichnis / "gut.csv";
    std::ofstream(falsch) << "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt\r\n"
                             "Tele Blau;01081;Fern;Mo-Fr;08:00;18:00;9,9;60/1\r\n"
                             "Tele Blau;01081;Fern;Mo-Fr;17:00;18:00;9,9;60/1\r\n"
                             "Rot;;Fern;Mo-So;8 Uhr;18:00;9;1/1\r\n";
    const Lauf f = lauf({"--anbieter-einlesen", falsch.string()});
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.aus, "");
    EXPECT_NE(f.fehler.find(falsch.string() + ": Zeile 3, Spalte 5 (Von): gilt zu einer Zeit, zu der schon Zeile 2"),
              std::string::npos) << f.fehler;
    EXPECT_NE(f.fehler.find(falsch.string() + ": Zeile 4, Spalte 5 (Von): ung\xC3\xBCltige Zeit"), std::string::npos)
        << f.fehler;
    EXPECT_NE(f.fehler.find("nichts eingelesen"), std::string::npos);
    EXPECT_FALSE(fs::exists(daten / "kostometer-anbieter.csv")) << "nothing changed";

    // Three rows for two providers, with the edge cases of a valid list: a span across midnight
    // (18:00 to 08:00), 24:00 as an end, and an empty Einwahl, which the listing below shows as 0
    // Pf.
    std::ofstream(gut) << "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl\n"
                          "Tele Blau;01081;Fern;Mo-Fr;08:00;18:00;9,9;60/1;\n"
                          "Tele Blau;01081;Fern;Mo-Fr;18:00;08:00;5;60/1;\n"
                          "Nord;010055;Fern;Mo-So;00:00;24:00;8;60/60;5\n";
    const Lauf ein = lauf({"--anbieter-einlesen", gut.string()});
    EXPECT_EQ(ein.code, 0) << ein.fehler;
    EXPECT_EQ(ein.aus, "Eingelesen: 2 Anbieter, 3 Preiszeilen (01081 Tele Blau, 010055 Nord).\n"
                       "Anbieter im Datenordner: 2.\n");
    // Exactly 0600: the mask drops special bits, and the equality fails on any right for the group
    // or others.
    EXPECT_EQ(fs::status(daten / "kostometer-anbieter.csv").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A new process that knows only the data folder, so this shows that the stored file holds
    // everything the import took in, in its order.
    const Lauf liste = lauf({"--anbieter"});
    EXPECT_EQ(liste.code, 0);
    EXPECT_EQ(liste.aus, "Tele Blau: Vorwahl 01081, Takt 60/1, Einwahl 0 Pf\n"
                         "  Fern   Mo-Fr 08:00-18:00 9,9 Pf/Min.\n"
                         "  Fern   Mo-Fr 18:00-08:00 5 Pf/Min.\n"
                         "Nord: Vorwahl 010055, Takt 60/60, Einwahl 5 Pf\n"
                         "  Fern   Mo-So 00:00-24:00 8 Pf/Min.\n");

    // The ranking at the end, by hand for 5 minutes: Nord 5 x 8 + 5 = 45 Pf, Tele Blau 5 x 9,9 =
    // 49.5 Pf, shown as 0.50, Telekom 27 units of 11.5 s at 0.12 = 3.24. The plus column is the
    // distance to the first row, "spart" the distance to Telekom: 3.24 - 0.45 = 2.79. An unknown
    // destination ends with 2, a missing price or an unknown provider with 1.
    const struct {
        std::vector<std::string> argumente;
        std::string aus, fehler;
        int code;
    } faelle[] = {
        // 5:30 by day: 60 s and 270 s at 9,9 Pf = 54.45 Pf.
        {{"--kosten", "5:30", "--anbieter", "tele blau", "--ziel", "Fern", "--zeitpunkt", "1996-03-04 10:00"}, "0.54\n", "", 0},
        {{"--kosten", "5:30", "--anbieter", "Telekom", "--ziel", "Fern", "--zeitpunkt", "1996-03-04 10:00"}, "3.48\n", "", 0},
        // Saturday: Tele Blau has no row.
        {{"--kosten", "5", "--anbieter", "Tele Blau", "--ziel", "Fern", "--zeitpunkt", "1996-03-09 10:00"}, "",
         "kostometer: kein Preis", 1},
        {{"--kosten", "5", "--anbieter", "Tele Blau", "--ziel", "0171 1234", "--zeitpunkt", "1996-03-04 10:00"}, "",
         "kostometer: kein Preis: 01081 Tele Blau rechnet 0171 1234 nach der Zone ab; --ziel nennt dann die Zone", 1},
        {{"--kosten", "5", "--anbieter", "Gelb", "--ziel", "Fern"}, "",
         "kostometer: kein Anbieter \xE2\x80\x9EGelb\xE2\x80\x9C (bekannt: Telekom, Tele Blau, Nord)", 1},
        {{"--kosten", "5", "--anbieter", "Nord", "--ziel", "Mars"}, "", "kostometer: unbekanntes Ziel Mars", 2},
        {{"--billigste", "5", "--ziel", "Fern", "--zeitpunkt", "1996-03-04 10:00"},
         "Kosten eines Gespr\xC3\xA4" "chs von 5 Minuten nach Fern ab Mo 04.03.1996 10:00, billigste zuerst (DM):\n"
         "1. 010055 Nord      Takt 60/60       0.45         spart 2.79\n"
         "2. 01081 Tele Blau  Takt 60/1        0.50  +0.05  spart 2.74\n"
         "3. Telekom          Vormittagstarif  3.24  +2.79\n",
         "", 0},
    };
    for (const auto& f : faelle) {
        std::string text;
        for (const auto& a : f.argumente)
            text += a + " ";
        const Lauf l = lauf(f.argumente);
        EXPECT_EQ(l.aus, f.aus) << text;
        EXPECT_EQ(l.fehler.substr(0, f.fehler.size()), f.fehler) << text << "\n" << l.fehler;
        EXPECT_EQ(l.code, f.code) << text;
    }
}

// The folder is left empty, so looking up Oma must fail. The path in the message proves that the
// phone book was sought in the folder given and not under XDG_DATA_HOME.
TEST_F(Programmaufruf, ADataFolderOfItsOwn)
{
    const fs::path daten = verzeichnis / "anderswo";
    fs::create_directory(daten);
    const Lauf lauf = laufen({"--kosten", "1", "--eintrag", "Oma", "--datenordner", daten.string()});
    EXPECT_EQ(lauf.code, 1);
    EXPECT_NE(lauf.fehler.find((daten / "kostometer.CST").string()), std::string::npos) << lauf.fehler;
}

// A job that only reads makes no folder: one named that is not there is said.
TEST_F(Programmaufruf, AMissingDataFolderIsSaidByTheJobsThatRead)
{
    const fs::path daten = verzeichnis / "fehlt";
    // The second wrong kind of data folder: a path that exists but is a plain file.
    std::ofstream(verzeichnis / "datei") << "x";
    // Even a job such as a plain --kosten, which needs no entry from the phone book, has to stop
    // at the wrong folder instead of printing its result.
    const std::vector<std::vector<std::string>> auftraege = {
        {"--kosten", "5:30"},
        {"--kosten", "5", "--eintrag", "Oma"},
        {"--woche", "5", "--zone", "City"},
        {"--billigste", "5", "--zeitpunkt", "1996-03-09 12:00"},
        {"--export", "1996-03", "--csv"},
        {"--status"},
    };
    for (const auto& auftrag : auftraege) {
        SCOPED_TRACE(auftrag.front());
        // Each job runs against both paths. Both pairs must have the same type, path and string,
        // or the braced list could not be deduced.
        for (const auto& [ordner, grund] : {std::pair{daten, daten.string() + " fehlt"},
                                            std::pair{verzeichnis / "datei", (verzeichnis / "datei").string() + " ist kein Ordner"}}) {
            std::vector<std::string> argumente = auftrag;
            argumente.insert(argumente.end(), {"--datenordner", ordner.string()});
            const Lauf lauf = laufen(argumente);
            EXPECT_EQ(lauf.code, 1);
            EXPECT_EQ(lauf.aus, "");
            // Compared whole, so nothing else may stand on stderr. Only the missing folder gets
            // the words "der Datenordner" in front; the plain file is named by its path alone.
            EXPECT_EQ(lauf.fehler, "kostometer: " + std::string(ordner == daten ? "der Datenordner " : "") + grund + "\n");
        }
        // Checked after each job: a folder made by one would be found by the next and hide its
        // error.
        EXPECT_FALSE(fs::exists(daten));
    }
    EXPECT_FALSE(fs::exists(verzeichnis / "data"));
    EXPECT_FALSE(fs::exists(verzeichnis / "config"));
}

// The ranking of "now" needs a clock the calendar holds; the machine's clock is left
// alone, the meter's process alone is given another (libfaketime).
TEST_F(Programmaufruf, BilligsteWithAClockOutsideTheCalendarSaysSo)
{
    if (::access("/usr/bin/faketime", X_OK) != 0)
        GTEST_SKIP() << "faketime is not installed (package faketime)";
    // The days just outside and just inside the calendar: the last day before 1600, the first days
    // of 4000, and the last day of 3999, which must still be ranked.
    const struct {
        const char* uhr;
        int code;
        std::string fehler;
    } faelle[] = {
        {"1599-12-31 10:00:00", 1,
         "kostometer: die Uhr zeigt den 31.12.1599, au\xC3\x9F" "erhalb des Kalenders (1600 bis 3999); --zeitpunkt "
         "nennt einen Zeitpunkt darin\n"},
        {"4000-01-03 10:00:00", 1,
         "kostometer: die Uhr zeigt den 03.01.4000, au\xC3\x9F" "erhalb des Kalenders (1600 bis 3999); --zeitpunkt "
         "nennt einen Zeitpunkt darin\n"},
        {"3999-12-31 10:00:00", 0, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.uhr);
        // faketime runs the program with the other clock and hands its exit status on, so the code
        // compared is the program's own.
        const Lauf lauf = laufen({"--billigste", "5"}, {"/usr/bin/faketime", f.uhr});
        EXPECT_EQ(lauf.code, f.code);
        EXPECT_EQ(lauf.fehler, f.fehler);
        if (f.code == 0) {
            // The heading shows the moment to the minute, so the few seconds that pass on the
            // shifted clock do not change it.
            EXPECT_EQ(lauf.aus.rfind("Kosten eines Gespr\xC3\xA4" "chs von 5 Minuten ab Fr 31.12.3999 10:00", 0), 0u)
                << lauf.aus;
        } else {
            EXPECT_EQ(lauf.aus, "");
        }
    }
    // A moment given is ranked whatever the clock says.
    const Lauf gegeben = laufen({"--billigste", "5", "--zeitpunkt", "1996-03-09 12:00"},
                                {"/usr/bin/faketime", "4000-01-03 10:00:00"});
    EXPECT_EQ(gegeben.code, 0) << gegeben.fehler;
}

}  // namespace
