#include "util/datei.h"
#include "util/ergebnis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <iterator>
#include <unistd.h>
#include <vector>
#include "sonderdateien.h"
#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

using Datei = Verzeichnistest;

void inhaltnach(const fs::path& datei, const std::string& inhalt)
{
    std::ofstream f(datei, std::ios::binary);
    f << inhalt;
}

std::string inhaltvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namen(const fs::path& verzeichnis)
{
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(verzeichnis))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

TEST(Ergebnis, GruendeAufDeutsch)
{
    const std::pair<int, const char*> faelle[] = {
        {EACCES, "Keine Berechtigung"},
        {EPERM, "Keine Berechtigung"},
        {ENOSPC, "Kein Speicherplatz auf dem Gerät"},
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {EROFS, "Das Dateisystem ist nur lesbar"},
        {EISDIR, "Ist ein Verzeichnis"},
        {ENOTDIR, "Ist kein Verzeichnis"},
        {EDQUOT, "Speicherkontingent überschritten"},
        {EFBIG, "Datei zu groß"},
        {ENFILE, "Zu viele offene Dateien"},
        {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar"},
        {EPIPE, "Die Gegenseite hat die Verbindung geschlossen"},
        {ECONNRESET, "Die Gegenseite hat die Verbindung abgebrochen"},
    };
    for (const auto& [nummer, grund] : faelle)
        EXPECT_EQ(systemgrund(nummer), grund) << nummer;
    // Any other value in the system's words, never an empty reason.
    EXPECT_FALSE(systemgrund(ENOTTY).empty());

    const Tergebnis fehler = Tergebnis::systemfehler(ENOSPC);
    EXPECT_FALSE(fehler);
    EXPECT_EQ(fehler.grund(), "Kein Speicherplatz auf dem Gerät");
    EXPECT_TRUE(Tergebnis());
    EXPECT_TRUE(Tergebnis().grund().empty());
}

TEST_F(Datei, LesenGibtDieBytesOderDenGrund)
{
    // Larger than one read, with every byte value.
    std::string gross(200'000, '\0');
    for (std::size_t i = 0; i < gross.size(); ++i)
        gross[i] = static_cast<char>(i * 7);
    inhaltnach(verzeichnis / "gross", gross);
    Twert<std::string> g = dateilesen(verzeichnis / "gross", ohnegrenze);
    EXPECT_TRUE(g);
    EXPECT_FALSE(fehlt(g));
    EXPECT_EQ(*g, gross);

    g = dateilesen(verzeichnis / "gross", 1000);  // the rest is not read
    EXPECT_TRUE(g);
    EXPECT_EQ(*g, gross.substr(0, 1000));

    inhaltnach(verzeichnis / "leer", "");
    g = dateilesen(verzeichnis / "leer", ohnegrenze);
    EXPECT_TRUE(g);
    EXPECT_EQ(*g, "");

    g = dateilesen(verzeichnis / "fehlt", ohnegrenze);
    EXPECT_FALSE(g);
    EXPECT_TRUE(fehlt(g));
    EXPECT_EQ(g.grund(), "Datei oder Verzeichnis nicht gefunden");

    // There, but not readable as a file: not missing.
    g = dateilesen(verzeichnis, ohnegrenze);
    EXPECT_FALSE(g);
    EXPECT_FALSE(fehlt(g));
    EXPECT_EQ(g.grund(), "Ist ein Verzeichnis");

    g = dateilesen(verzeichnis / "leer" / "darunter", ohnegrenze);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.grund(), "Ist kein Verzeichnis");

    // A FIFO without a writer would block a reader for ever; it is refused at once.
    ASSERT_EQ(::mkfifo((verzeichnis / "fifo").c_str(), 0600), 0);
    g = dateilesen(verzeichnis / "fifo", ohnegrenze);
    EXPECT_FALSE(g);
    EXPECT_FALSE(fehlt(g));
    EXPECT_EQ(g.grund(), "Keine reguläre Datei");
}

TEST_F(Datei, KernDateienOhneGroesseWerdenGanzGelesen)
{
    // /proc reports a size of 0; the reader goes by the reads, not by the size.
    const Twert<std::string> g = dateilesen("/proc/self/status", ohnegrenze);
    ASSERT_TRUE(g) << g.grund();
    EXPECT_EQ(g->rfind("Name:", 0), 0u);
    EXPECT_NE(g->find("\nPid:"), std::string::npos);
}

TEST_F(Datei, ErsetzenNenntDenGrund)
{
    ASSERT_TRUE(dateiersetzen(verzeichnis / "neu", "eins"));
    EXPECT_EQ(inhaltvon(verzeichnis / "neu"), "eins");
    ASSERT_TRUE(dateiersetzen(verzeichnis / "neu", "zwei"));
    EXPECT_EQ(inhaltvon(verzeichnis / "neu"), "zwei");

    Tergebnis r = dateiersetzen(verzeichnis / "fehlt" / "neu", "x");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Datei oder Verzeichnis nicht gefunden");

    r = dateiersetzen(verzeichnis / "neu" / "darunter", "x");
    EXPECT_EQ(r.grund(), "Ist kein Verzeichnis");
    EXPECT_EQ(inhaltvon(verzeichnis / "neu"), "zwei");

    fs::create_directory(verzeichnis / "ordner");
    r = dateiersetzen(verzeichnis / "ordner", "x");  // written, then the rename is refused
    EXPECT_EQ(r.grund(), "Ist ein Verzeichnis");
    EXPECT_EQ(namen(verzeichnis), (std::vector<std::string>{"neu", "ordner"}));  // no temp file left
}

TEST_F(Datei, AllesschreibenMeldetDenGrund)
{
    const int fd = ::open((verzeichnis / "nurlesen").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const Tergebnis r = allesschreiben(fd, "x");
    ::close(fd);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.grund().empty());  // EBADF in the system's words
    EXPECT_TRUE(allesschreiben(-1, ""));  // nothing to write, nothing asked
}

}  // namespace

namespace {

TEST_F(Datei, ErsetzenErsetztNurRegulaereDateien)
{
    // A link to a device, a FIFO and a folder in the file's place stay what they are.
    const fs::path buch = verzeichnis / "kostometer.CST";
    const struct { const char* name; std::function<void()> anlegen; std::function<bool()> unversehrt; } faelle[] = {
        {"link to /dev/null", [&] { fs::create_symlink("/dev/null", buch); },
         [&] { return fs::is_symlink(buch) && fs::is_character_file("/dev/null"); }},
        {"FIFO", [&] { ::mkfifo(buch.c_str(), 0600); }, [&] { return fs::is_fifo(buch); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::error_code fehler;
        fs::remove(buch, fehler);
        f.anlegen();
        const Tergebnis r = dateiersetzen(buch, "neu");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.grund(), "Keine regul\u00e4re Datei");
        EXPECT_TRUE(f.unversehrt());
    }
    fs::remove(buch);

    // A link to a regular file: the file is replaced where it lies and the link stays.
    const fs::path echt = verzeichnis / "echt.CST";
    std::ofstream(echt) << "alt";
    fs::permissions(echt, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(echt, buch);
    ASSERT_TRUE(dateiersetzen(buch, "neu"));
    EXPECT_TRUE(fs::is_symlink(buch));
    std::ifstream ein(echt);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ein), {}), "neu");
    EXPECT_EQ(fs::status(echt).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "a replaced file keeps the rights the user gave it";

    // A new file is the user's alone.
    ::umask(022);
    ASSERT_TRUE(dateiersetzen(verzeichnis / "WIN.INI", "[x]\r\n"));
    EXPECT_EQ(fs::status(verzeichnis / "WIN.INI").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Datei, TempdateienAbgebrochenerLaeufeWerdenEntfernt)
{
    const fs::path buch = verzeichnis / "kostometer.CST";
    std::ofstream(buch) << "buch";
    // A process id that cannot be running (above the kernel's largest), one that is (ours),
    // and files that are not ours by name.
    const std::string tot = "." + buch.filename().string() + ".999999999.3.tmp";
    const std::string lebend = "." + buch.filename().string() + "." + std::to_string(::getppid()) + ".0.tmp";
    const std::vector<std::string> fremde = {".kostometer.CST.abc.1.tmp", ".WIN.INI.999999999.1.tmp",
                                             "kostometer.CST.999999999.1.tmp", ".kostometer.CST.999999999.1.bak"};
    for (const std::string& n : std::vector<std::string>{tot, lebend})
        std::ofstream(verzeichnis / n) << "x";
    for (const std::string& n : fremde)
        std::ofstream(verzeichnis / n) << "x";
    tempdateienaufraeumen(buch);
    EXPECT_FALSE(fs::exists(verzeichnis / tot));
    EXPECT_TRUE(fs::exists(verzeichnis / lebend)) << "a running process may still be saving";
    for (const std::string& n : fremde)
        EXPECT_TRUE(fs::exists(verzeichnis / n)) << n;
    EXPECT_TRUE(fs::exists(buch));
}

// What the user saves goes only where a regular file is or nothing is; a device node, a
// FIFO, a folder and a link to one of them stay exactly as they were, and nothing of ours
// is left beside them.
TEST_F(Datei, WasDerBenutzerSpeichertErsetztNurRegulaereDateien)
{
    const fs::path geraet = verzeichnis / "geraet";
    const std::string geraetfehlt = geraetanlegen(geraet);
    const fs::path ziel = verzeichnis / "ziel.pdf";
    const struct {
        const char* name;
        bool geraet;  // needs the device node
        std::function<void()> anlegen;
        const char* grund;
    } faelle[] = {
        {"device node", true, [&] { geraetanlegen(ziel); }, "Keine regul\u00e4re Datei"},
        {"link to a device", true, [&] { fs::create_symlink(geraet, ziel); }, "Keine regul\u00e4re Datei"},
        {"FIFO", false, [&] { ::mkfifo(ziel.c_str(), 0644); }, "Keine regul\u00e4re Datei"},
        {"link to a FIFO", false,
         [&] {
             ::mkfifo((verzeichnis / "fifo").c_str(), 0644);
             fs::create_symlink(verzeichnis / "fifo", ziel);
         },
         "Keine regul\u00e4re Datei"},
        {"folder", false, [&] { fs::create_directory(ziel); }, "Ist ein Verzeichnis"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.geraet && !geraetfehlt.empty())
            continue;
        std::error_code weg;
        fs::remove(ziel, weg);
        fs::remove(verzeichnis / "fifo", weg);
        f.anlegen();
        const Tknoten vorher = knoten(ziel), dahinter = knoten(ziel, true);
        const std::vector<std::string> namenvorher = namen(verzeichnis);
        for (const Trechte rechte : {Trechte::privat, Trechte::behalten}) {
            Tergebnis r;
            const bool gehangen = fifowache(fs::is_fifo(ziel, weg) ? ziel : verzeichnis / "fifo", [&] {
                r = dateiersetzen(ziel, "neu", rechte);
                // The two steps of a printer: refused before a temporary file is made.
                const Tersetzung zwei(ziel, rechte);
                EXPECT_FALSE(zwei.ergebnis());
                EXPECT_TRUE(zwei.temp().empty());
            });
            EXPECT_FALSE(gehangen) << "the FIFO was opened for writing";
            EXPECT_FALSE(r);
            EXPECT_EQ(r.grund(), f.grund);
            EXPECT_EQ(knoten(ziel), vorher);
            EXPECT_EQ(knoten(ziel, true), dahinter);
            EXPECT_EQ(namen(verzeichnis), namenvorher);
        }
    }
    if (!geraetfehlt.empty())
        GTEST_SKIP() << "the cases with a device node: " << geraetfehlt;
    EXPECT_EQ(knoten(geraet).modus, S_IFCHR | 0666u) << "the linked device keeps its rights";
}

TEST_F(Datei, ErsetzungInZweiSchrittenUndDieRechte)
{
    const fs::path ziel = verzeichnis / "m.csv";
    inhaltnach(ziel, "alt");
    fs::permissions(ziel, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));

    // A writer that opens the temporary file by its name, as a printer does; without the
    // last step the old file stays and the temporary one goes.
    {
        Tersetzung e(ziel, Trechte::privat);
        ASSERT_TRUE(e.ergebnis()) << e.ergebnis().grund();
        EXPECT_EQ(e.temp().parent_path(), verzeichnis);
        inhaltnach(e.temp(), "halb");
    }
    EXPECT_EQ(inhaltvon(ziel), "alt");
    EXPECT_EQ(namen(verzeichnis), std::vector<std::string>{"m.csv"});

    // What the user saves is the user's alone, whatever the old file allowed; the meter's
    // own files keep the rights the user gave them.
    {
        Tersetzung e(ziel, Trechte::privat);
        ASSERT_TRUE(e.ergebnis());
        inhaltnach(e.temp(), "neu");
        ASSERT_TRUE(e.abschliessen());
    }
    EXPECT_EQ(inhaltvon(ziel), "neu");
    EXPECT_EQ(fs::status(ziel).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(dateiersetzen(ziel, "behalten", Trechte::behalten));
    EXPECT_EQ(fs::status(ziel).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A file put in place of the temporary one meanwhile is neither renamed over the
    // target nor removed.
    fs::path fremd;
    {
        Tersetzung e(ziel, Trechte::privat);
        ASSERT_TRUE(e.ergebnis());
        fremd = e.temp();
        fs::remove(fremd);
        inhaltnach(fremd, "fremd");
        const Tergebnis r = e.abschliessen();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.grund(), "Die tempor\u00e4re Datei wurde ersetzt");
    }
    EXPECT_EQ(inhaltvon(ziel), "behalten");
    EXPECT_EQ(inhaltvon(fremd), "fremd");
}

}  // namespace
