/*
 * Checks how the settings record is read from and written to an INI profile in Windows-1252. Most
 * tests put a file at the path from profil(), call einstellungenlesen or einstellungenschreiben,
 * and compare the whole record or the exact bytes on disk. Reading falls back to defaults when the
 * file is missing or unreadable, whereas writing must then refuse and give a reason if something
 * is there that it could not read. The failure tests also list the directory, so that a leftover
 * temporary file shows up. The tests share helpers but no state, as each starts by preparing its
 * own profile.
 */
#include "settings/einstellungen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

const fs::path fixtures = fs::path(KOSTO_FIXTURES) / "profil";

// Binary mode keeps CR and LF as stored, which the byte comparisons rely on. A file that cannot be
// opened gives an empty string, not an error.
std::string inhaltvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Opening truncates, so earlier content is gone and a loop can reuse the same path.
void inhaltnach(const fs::path& datei, const std::string& inhalt)
{
    std::ofstream f(datei, std::ios::binary);
    f << inhalt;
}

// Sorted because a directory iterator promises no order; callers compare the complete list.
std::vector<std::string> namen(const fs::path& verzeichnis)
{
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(verzeichnis))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// Every field away from its default.
Teinstellungen voll()
{
    Teinstellungen e;
    e.protokoll = false;
    e.ueberwachung = true;
    e.letztezeit = "1:02:03";
    // UTF-8 in memory, two bytes for the ü; the round trip expects the single byte FC in the file.
    e.letztenummer = "B\xC3\xBCro";
    e.modem.modeman = 2;
    e.modem.nurwindowsports = false;
    e.modem.wahlverfahren = "ATX3DT";
    e.modem.vordernummer = "0,";
    e.modem.nachdernummer = "W";
    e.modem.wahlwiederholung = true;
    e.modem.wahlintervall = 45;
    e.modem.modeminit = "AT&F";
    e.modem.modemhangup = "+++ATH";
    return e;
}

class Einstellungen : public Verzeichnistest {
protected:
    // Names a path and creates nothing; a test that needs a profile there has to make it first.
    fs::path profil() const { return verzeichnis / "WIN.INI"; }
};

TEST_F(Einstellungen, FehlendeDateiGibtDieVorgaben)
{
    const Teinstellungen e = einstellungenlesen(profil());
    // This alone would still pass if a default changed, since both sides would change together.
    // The literal values below pin the defaults themselves.
    EXPECT_EQ(e, Teinstellungen{});
    EXPECT_TRUE(e.protokoll) << "the first call is logged";
    EXPECT_EQ(e.letztezeit, "00:00");
    EXPECT_EQ(e.wochendauer, "5:00");
    EXPECT_TRUE(e.modem.nurwindowsports);
    EXPECT_EQ(e.modem.wahlverfahren, "ATDT");
    EXPECT_EQ(e.modem.wahlintervall, 30);
    EXPECT_EQ(e.modem.modemhangup, "ath0^m");
    EXPECT_FALSE(fs::exists(profil()));  // reading creates nothing

    // A profile that cannot be read reads as the defaults as well.
    fs::create_directory(profil());
    // A directory in the file's place makes the read fail without needing special permissions.
    EXPECT_EQ(einstellungenlesen(profil()), Teinstellungen{});
}

TEST_F(Einstellungen, GanzerDatensatzHinUndZurueckMitDenAltenSchluesseln)
{
    // The fixture brings its own section spelling, a commented-out key and a line without '=', so
    // the write has to step around all of them.
    fs::copy_file(fixtures / "win.ini", profil());
    ASSERT_TRUE(einstellungenschreiben(profil(), voll()));
    EXPECT_EQ(einstellungenlesen(profil()), voll());

    // Existing keys replaced in place (under the names as spelt here), the new ones at
    // the end of the section in the order of the record; every other line, comment and
    // section as it was.
    EXPECT_EQ(inhaltvon(profil()),
              "; WIN.INI of a test machine\r\n"
              "[windows]\r\nload=\r\nrun=\r\n\r\n"
              "[FENWO KOSTOMETER]\r\n"
              "\xDC" "berwachung=1\r\n"
              "Protokoll=0\r\n"
              "; letzte Nummer=Mutti\r\n"
              "kein Schl\xFCssel in dieser Zeile\r\n"
              "letze Zeit=1:02:03\r\n"
              "Modem an=2\r\n"
              "Wahlwiederholung=1\r\n"
              "letzte Nummer=B\xFCro\r\n"
              "nur Windows-Ports=0\r\n"
              "Wahlverfahren=ATX3DT\r\n"
              "vor der Nummer=0,\r\n"
              "nach der Nummer=W\r\n"
              "Wederwahlintervall=45\r\n"
              "ModemInit=AT&F\r\n"
              "ModemHangup=+++ATH\r\n"
              "\r\n[Desktop]\r\nWallpaper=(None)\r\nTileWallpaper=0\r\n");

    // Into a new file: all thirteen keys in one section.
    const fs::path neu = verzeichnis / "neu.ini";
    ASSERT_TRUE(einstellungenschreiben(neu, Teinstellungen{}));
    // The literal is split after \xDC because a hex escape takes as many hex digits as follow, and
    // the b and e of "berwachung" would count as such. A month limit at its default leaves no line
    // here.
    EXPECT_EQ(inhaltvon(neu),
              "[Fenwo Kostometer]\r\nProtokoll=1\r\n\xDC" "berwachung=0\r\nletze Zeit=00:00\r\n"
              "letzte Nummer=\r\nModem an=0\r\nnur Windows-Ports=1\r\nWahlverfahren=ATDT\r\n"
              "vor der Nummer=\r\nnach der Nummer=\r\nWahlwiederholung=0\r\n"
              "Wederwahlintervall=30\r\nModemInit=\r\nModemHangup=ath0^m\r\n");
    EXPECT_EQ(einstellungenlesen(neu), Teinstellungen{});
}

TEST_F(Einstellungen, GespeicherteFormenBeimLesen)
{
    struct Fall {
        std::string zeile;
        Teinstellungen erwartet;
    };
    // Starts from a fresh default record and applies one change, so each row states just what its
    // line alters.
    auto mit = [](auto aendern) {
        Teinstellungen e;
        aendern(e);
        return e;
    };
    // Fifty characters, of which reading keeps forty. Writing cuts the same field shorter, to
    // twenty, as the test of the written forms shows.
    const std::string lang(50, 'x');
    // Fallbacks differ by key. A port outside the known ones, such as 5 or -1, becomes 0. An
    // interval that is no number becomes 0 and not the default 30; "$10" is hexadecimal and gives
    // 16, while "0x10" gives 0, although the port key does accept "0x3".
    const Fall faelle[] = {
        {"Protokoll=0", mit([](Teinstellungen& e) { e.protokoll = false; })},  // unticked stays unticked
        {"Monatsgrenze=0,30", mit([](Teinstellungen& e) { e.monatsgrenze = Tbetrag::pfennig(30); })},  // read once, as an amount
        {"Monatsgrenze=12.5", mit([](Teinstellungen& e) { e.monatsgrenze = Tbetrag::pfennig(1250); })},
        {"Monatsgrenze=viel", Teinstellungen{}},
        {"Protokoll=0x0", mit([](Teinstellungen& e) { e.protokoll = false; })},
        {"Protokoll=5", Teinstellungen{}},                  // on, as at a first start
        {"Protokoll=ja", Teinstellungen{}},                 // no number: the default
        {"nur Windows-Ports=ja", Teinstellungen{}},         // whose default is on
        {"nur Windows-Ports=0", mit([](Teinstellungen& e) { e.modem.nurwindowsports = false; })},
        {"Modem an=0x3", mit([](Teinstellungen& e) { e.modem.modeman = 3; })},
        {"Modem an=$4", mit([](Teinstellungen& e) { e.modem.modeman = 4; })},
        {"Modem an=COM", Teinstellungen{}},                 // "keins"
        {"Modem an=5", Teinstellungen{}},                   // no such port: "keins"
        {"Modem an=-1", Teinstellungen{}},
        {"Wahlverfahren=atdt", mit([](Teinstellungen& e) { e.modem.wahlverfahren = "atdt"; })},
        {"Wahlverfahren=" + lang, mit([&](Teinstellungen& e) { e.modem.wahlverfahren = lang.substr(0, 40); })},
        {"Wederwahlintervall=90", mit([](Teinstellungen& e) { e.modem.wahlintervall = 90; })},
        {"Wederwahlintervall=$10", mit([](Teinstellungen& e) { e.modem.wahlintervall = 16; })},
        {"Wederwahlintervall=0x10", mit([](Teinstellungen& e) { e.modem.wahlintervall = 0; })},  // read as a text
        {"Wederwahlintervall=lang", mit([](Teinstellungen& e) { e.modem.wahlintervall = 0; })},
        {"letze Zeit=  5:30\t", mit([](Teinstellungen& e) { e.letztezeit = "5:30"; })},
        {"LETZTE NUMMER=Mutti", mit([](Teinstellungen& e) { e.letztenummer = "Mutti"; })},
        {"letzte Zeit=5:30", Teinstellungen{}},             // the modern spelling is another key
        {"Wiederwahlintervall=90", Teinstellungen{}},
        {"Uberwachung=1", Teinstellungen{}},
        {"\xFC" "berwachung=1", mit([](Teinstellungen& e) { e.ueberwachung = true; })},  // ü against Ü
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        // The foreign section comes first with Protokoll=0: a reader that ignored sections would
        // switch logging off in rows that expect it on. The lower-case section name must match all
        // the same.
        inhaltnach(profil(), "[Andere]\r\nProtokoll=0\r\n[fenwo kostometer]\r\n" + f.zeile + "\r\n");
        EXPECT_EQ(einstellungenlesen(profil()), f.erwartet);
    }
}

TEST_F(Einstellungen, GespeicherteFormenBeimSchreiben)
{
    Teinstellungen e;
    // Twenty times 'a' and then five more letters, so the cut after twenty characters removes
    // exactly "bcdef".
    e.modem.wahlverfahren = std::string(20, 'a') + "bcdef";  // 25 characters
    e.modem.modeman = 7;                                      // no port that the dialog offers
    // CR and LF each turn into a blank, hence the two blanks before "[x]" below. Kept as they are,
    // they would end the line and open a new section.
    e.letztezeit = "a\r\n[x]";                                // stays on its line
    ASSERT_TRUE(einstellungenschreiben(profil(), e));
    const std::string inhalt = inhaltvon(profil());
    // The line ends on both sides tie the match to a complete line; without the last one an uncut
    // value would match too.
    EXPECT_NE(inhalt.find("\r\nWahlverfahren=" + std::string(20, 'a') + "\r\n"), std::string::npos);
    EXPECT_NE(inhalt.find("\r\nModem an=0\r\n"), std::string::npos);
    EXPECT_NE(inhalt.find("\r\nletze Zeit=a  [x]\r\n"), std::string::npos);
    // One section line and thirteen keys; a value that broke its line would raise the count.
    EXPECT_EQ(std::count(inhalt.begin(), inhalt.end(), '\n'), 14);
}

// The limit is stored as its amount; a text that holds the same amount stays as it is.
TEST_F(Einstellungen, DieMonatsgrenzeAlsBetrag)
{
    inhaltnach(profil(), "[Fenwo Kostometer]\r\nMonatsgrenze=0,30\r\n");
    Teinstellungen e = einstellungenlesen(profil());
    ASSERT_EQ(e.monatsgrenze, Tbetrag::pfennig(30));
    ASSERT_TRUE(einstellungenschreiben(profil(), e));
    // The comma survives because the stored text already means 30 pfennigs. A changed amount is
    // written anew, with a point and two decimals.
    EXPECT_NE(inhaltvon(profil()).find("\r\nMonatsgrenze=0,30\r\n"), std::string::npos);
    e.monatsgrenze = Tbetrag::pfennig(1250);
    ASSERT_TRUE(einstellungenschreiben(profil(), e));
    EXPECT_NE(inhaltvon(profil()).find("\r\nMonatsgrenze=12.50\r\n"), std::string::npos);
    EXPECT_EQ(einstellungenlesen(profil()).monatsgrenze, Tbetrag::pfennig(1250));
}

// RLIMIT_FSIZE stops the temporary file's write for root as for anyone else.
TEST_F(Einstellungen, FehlgeschlagenesSchreibenLaesstDieDateiUnveraendert)
{
    fs::copy_file(fixtures / "win.ini", profil());
    const std::string vorher = inhaltvon(profil());

    // The limit is set in a child process because it applies to the whole process, and an
    // unprivileged one could not raise its hard limit again.
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which is
        // the error under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are 64 bytes, less than the profile to be written, so the write
        // cannot complete.
        const rlimit grenze{64, 64};
        // Exit code 2 marks a failed setup, apart from 1 for a wrong result of the write.
        if (::setrlimit(RLIMIT_FSIZE, &grenze) != 0)
            _exit(2);
        const Tergebnis r = einstellungenschreiben(profil(), voll());
        // _exit skips destructors and exit handlers, so the child neither cleans up the directory
        // it shares with the parent nor goes on with the test run.
        _exit(!r && r.grund() == "Datei zu gro\u00df" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    // The exit status means something only after a normal exit; a child killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with EFBIG and say so";
    EXPECT_EQ(inhaltvon(profil()), vorher);
    EXPECT_EQ(namen(verzeichnis), std::vector<std::string>{"WIN.INI"});  // no temp file left

    // No directory to write into: the place of the profile's folder holds a file.
    inhaltnach(verzeichnis / "ordner", "eine Datei");
    const Tergebnis r = einstellungenschreiben(verzeichnis / "ordner" / "WIN.INI", voll());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Ist kein Verzeichnis");
    EXPECT_EQ(inhaltvon(verzeichnis / "ordner"), "eine Datei");
}

TEST_F(Einstellungen, UnlesbaresProfilWirdNieUeberschrieben)
{
    fs::create_directory(profil());
    // Content inside the directory shows that it was left alone and not removed and created again.
    inhaltnach(profil() / "darin", "bleibt");
    const Tergebnis r = einstellungenschreiben(profil(), voll());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Ist ein Verzeichnis");
    EXPECT_TRUE(fs::is_directory(profil()));
    EXPECT_EQ(inhaltvon(profil() / "darin"), "bleibt");
    EXPECT_EQ(namen(verzeichnis), std::vector<std::string>{"WIN.INI"});

    // A link to itself cannot be opened, but a rename would replace it.
    fs::remove_all(profil());
    // The relative target is resolved in the link's own directory, so it leads back to the link
    // and opening it fails with ELOOP.
    fs::create_symlink("WIN.INI", profil());
    const Tergebnis schleife = einstellungenschreiben(profil(), voll());
    EXPECT_FALSE(schleife);
    EXPECT_EQ(schleife.grund(), "Zu viele Ebenen aus symbolischen Links");
    // is_symlink looks at the link itself; a check that followed it would run into the loop.
    EXPECT_TRUE(fs::is_symlink(profil()));
    EXPECT_EQ(fs::read_symlink(profil()), "WIN.INI");
    EXPECT_EQ(namen(verzeichnis), std::vector<std::string>{"WIN.INI"});
}

TEST_F(Einstellungen, UnlesbaresProfilOhneRoot)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads regardless of permissions";
    fs::copy_file(fixtures / "win.ini", profil());
    const std::string vorher = inhaltvon(profil());
    // Write permission alone blocks the read while the directory stays writable. Replacing the
    // file by a rename would therefore still work, so the refusal has to come from the failed
    // read.
    fs::permissions(profil(), fs::perms::owner_write);
    const Tergebnis r = einstellungenschreiben(profil(), voll());
    // Read permission returns before the checks, as inhaltvon needs it to compare the content.
    fs::permissions(profil(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Keine Berechtigung");
    EXPECT_EQ(inhaltvon(profil()), vorher);
}

}  // namespace

namespace {

// A WIN.INI past the reader's limit (or a link to /dev/zero) is neither read to the end
// of memory nor replaced.
TEST_F(Einstellungen, EinZuGrossesProfilWirdAbgelehnt)
{
    inhaltnach(profil(), "[Fenwo Kostometer]\r\nProtokoll=1\r\n");
    // Grows the file to 100 MiB, filled up with zero bytes, without writing them from here.
    fs::resize_file(profil(), 100u << 20);
    EXPECT_EQ(einstellungenlesen(profil()), Teinstellungen{}) << "the defaults";
    const Tergebnis r = einstellungenschreiben(profil(), Teinstellungen{});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Datei zu gro\u00df");
    // An unchanged size shows that the short new profile did not take the file's place.
    EXPECT_EQ(fs::file_size(profil()), 100u << 20);

    fs::remove(profil());
    // /dev/zero never reaches an end, so the reader has to stop at its own limit for these calls
    // to return at all.
    fs::create_symlink("/dev/zero", profil());
    EXPECT_EQ(einstellungenlesen(profil()), Teinstellungen{});
    EXPECT_FALSE(einstellungenschreiben(profil(), Teinstellungen{}));
    EXPECT_TRUE(fs::is_symlink(profil()));
}

}  // namespace
