#include "settings/profil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

const fs::path fixtures = fs::path(KOSTO_FIXTURES) / "profil";
const std::string sektion = "Fenwo Kostometer";
const std::string ueberwachung = "\xC3\x9C" "berwachung";  // stored in Windows-1252

std::string inhaltvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void inhaltnach(const fs::path& datei, const std::string& inhalt)
{
    std::ofstream f(datei, std::ios::binary);
    f << inhalt;
}

// The text with its one occurrence of alt replaced by neu.
std::string ersetzt(std::string text, const std::string& alt, const std::string& neu)
{
    const std::size_t stelle = text.find(alt);
    EXPECT_NE(stelle, std::string::npos) << alt;
    if (stelle != std::string::npos)
        text.replace(stelle, alt.size(), neu);
    return text;
}

class ProfilTest : public Verzeichnistest {
protected:
    // A copy of a fixture that a test may write.
    fs::path kopie(const char* name)
    {
        fs::copy_file(fixtures / name, verzeichnis / "WIN.INI");
        return verzeichnis / "WIN.INI";
    }
};

TEST_F(ProfilTest, ReadsKeysWithDefaults)
{
    const Tprofil profil(fixtures / "win.ini");
    struct Fall {
        std::string sektion, schluessel, vorgabe, erwartet;
    };
    const Fall faelle[] = {
        {sektion, ueberwachung, "0", "1"},                       // file has "ÜBERWACHUNG = 1 "
        {"FENWO kostometer", "\xC3\xBC" "BERWACHUNG", "0", "1"},     // ü against Ü
        {" Fenwo Kostometer ", " Protokoll ", "x", "0"},
        {sektion, "letze Zeit", "00:00", "03:25"},               // blanks and tab trimmed
        {sektion, "letzte Nummer", "leer", "leer"},               // only in a comment
        {sektion, "kein Schl\xC3\xBCssel in dieser Zeile", "d", "d"},  // a line without '='
        {sektion, "load", "d", "d"},                             // a key of another section
        {"windows", "load", "d", ""},                            // present, but empty
        {"desktop", "WALLPAPER", "", "(None)"},
        {"Gibt es nicht", "Protokoll", "d", "d"},
        {sektion, "", "d", "d"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(profil.lesen(f.sektion, f.schluessel, f.vorgabe), f.erwartet)
            << f.sektion << " / " << f.schluessel;

    EXPECT_EQ(Tprofil(verzeichnis / "fehlt.ini").lesen(sektion, "Protokoll", "d"), "d");
    EXPECT_EQ(Tprofil(verzeichnis).lesen(sektion, "Protokoll", "d"), "d");  // not a file
}

TEST_F(ProfilTest, ReadsNumbers)
{
    inhaltnach(verzeichnis / "WIN.INI",
               "[z]\r\na=0x3\r\nb=$1F\r\nc=-12\r\nd=abc\r\ne=\r\nf=12abc\r\ng=0X10\r\nh=+7\r\n"
               "i=-$10\r\nj=2147483647\r\nk=-2147483648\r\nl=2147483648\r\nm=0x\r\nn=  42 \r\n"
               "o=$\r\np=0x1g\r\nq=- 5\r\nr=00012\r\ns=-0x10\r\nt=0xFFFFFFFF\r\nu=0x100000000\r\n"
               "v=x10\r\n");
    const Tprofil profil(verzeichnis / "WIN.INI");
    struct Fall {
        const char* schluessel;
        int erwartet;
    };
    const Fall faelle[] = {
        {"a", 3}, {"b", 31}, {"c", -12}, {"d", 99}, {"e", 99}, {"f", 99}, {"g", 16},
        {"h", 7}, {"i", -16}, {"j", 2147483647}, {"k", -2147483647 - 1}, {"l", 99},
        {"m", 99}, {"n", 42}, {"o", 99}, {"p", 99}, {"q", 99}, {"r", 12}, {"fehlt", 99},
        {"s", -16}, {"t", -1}, {"u", 99}, {"v", 99},  // hex is a 32-bit pattern, as "$" reads
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(profil.lesenzahl("z", f.schluessel, 99), f.erwartet) << f.schluessel;

    const Tprofil win(fixtures / "win.ini");
    EXPECT_EQ(win.lesenzahl(sektion, "Modem an", 0), 3);
    EXPECT_EQ(win.lesenzahl(sektion, "Wahlwiederholung", 0), 0);
}

TEST_F(ProfilTest, WritingAKeyKeepsEveryOtherLine)
{
    Tprofil profil(kopie("win.ini"));
    std::string erwartet = inhaltvon(fixtures / "win.ini");

    ASSERT_TRUE(profil.schreiben(sektion, "protokoll", "1"));  // an existing key, any case
    erwartet = ersetzt(erwartet, "Protokoll=0\r\n", "protokoll=1\r\n");
    EXPECT_EQ(inhaltvon(profil.datei()), erwartet);

    ASSERT_TRUE(profil.schreiben(sektion, "letzte Nummer", "B\xC3\xBCro"));  // a new key: end of section
    erwartet = ersetzt(erwartet, "Wahlwiederholung=abc\r\n\r\n[Desktop]",
                       "Wahlwiederholung=abc\r\nletzte Nummer=B\xFCro\r\n\r\n[Desktop]");
    EXPECT_EQ(inhaltvon(profil.datei()), erwartet);

    ASSERT_TRUE(profil.schreiben("Neu", "x", "1"));  // a new section: end of file
    erwartet += "\r\n[Neu]\r\nx=1\r\n";
    EXPECT_EQ(inhaltvon(profil.datei()), erwartet);

    EXPECT_EQ(profil.lesen(sektion, "Letzte Nummer", ""), "B\xC3\xBCro");
    EXPECT_EQ(profil.lesen("windows", "run", "d"), "");
}

TEST_F(ProfilTest, UmlautKeyRoundTripsInWindows1252)
{
    Tprofil profil(kopie("win.ini"));
    ASSERT_TRUE(profil.schreiben(sektion, ueberwachung, "0"));
    const std::string inhalt = inhaltvon(profil.datei());
    EXPECT_EQ(inhalt, ersetzt(inhaltvon(fixtures / "win.ini"), "\xDC" "BERWACHUNG = 1 \r\n",
                              "\xDC" "berwachung=0\r\n"));
    EXPECT_EQ(profil.lesen(sektion, "\xC3\x9C" "BERWACHUNG", "1"), "0");

    Tprofil neu(verzeichnis / "neu.ini");  // writing creates the file
    ASSERT_TRUE(neu.schreiben(sektion, ueberwachung, "1"));
    EXPECT_EQ(inhaltvon(neu.datei()), "[Fenwo Kostometer]\r\n\xDC" "berwachung=1\r\n");
    EXPECT_EQ(neu.lesen("FENWO KOSTOMETER", "\xC3\xBC" "BERWACHUNG", "0"), "1");
}

TEST_F(ProfilTest, NamesAndValuesCannotAddLines)
{
    struct Fall {
        std::string sektion, schluessel, wert, zeilen;  // the lines the write leaves
    };
    const Fall faelle[] = {
        {"s", "k", "a\r\nb=c", "[s]\r\nk=a  b=c\r\n"},
        {"s", "k", "a\n[t]\nx=1", "[s]\r\nk=a [t] x=1\r\n"},
        {"s", "k\r\n[t]", "v", "[s]\r\nk  [t]=v\r\n"},
        {"s", "a=b", "v", "[s]\r\na b=v\r\n"},
        {"s", "[t]", "v", "[s]\r\nt]=v\r\n"},       // would read as a section
        {"s", ";k", "v", "[s]\r\nk=v\r\n"},         // would read as a comment
        {"s]\r\nk=v\r\n[u", "k", "w", "[s   k=v  [u]\r\nk=w\r\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeilen);
        const fs::path datei = verzeichnis / "WIN.INI";
        fs::remove(datei);
        Tprofil profil(datei);
        ASSERT_TRUE(profil.schreiben(f.sektion, f.schluessel, f.wert));
        EXPECT_EQ(inhaltvon(datei), f.zeilen);
        // The same names find the key again, and a second write replaces it.
        EXPECT_NE(profil.lesen(f.sektion, f.schluessel, "fehlt"), "fehlt");
        ASSERT_TRUE(profil.schreiben(f.sektion, f.schluessel, f.wert));
        EXPECT_EQ(inhaltvon(datei), f.zeilen);
    }
    Tprofil profil(verzeichnis / "WIN.INI");
    EXPECT_FALSE(profil.schreiben("s", " \r\n", "v"));  // no key name is left
    EXPECT_EQ(profil.lesen("s", "t", "d"), "d");
}

TEST_F(ProfilTest, LoadedProfileSetsInMemoryAndStoresOnce)
{
    const fs::path datei = kopie("win.ini");
    const std::string vorher = inhaltvon(datei);
    Tprofil geladen = Tprofil::laden(datei);
    ASSERT_TRUE(geladen.ladeergebnis());
    ASSERT_TRUE(geladen.setzen(sektion, "protokoll", "1"));
    ASSERT_TRUE(geladen.setzen(sektion, "letzte Nummer", "B\xC3\xBCro"));
    ASSERT_TRUE(geladen.setzen("Neu", "x", "1"));
    ASSERT_TRUE(geladen.setzen(sektion, "Protokoll", "2"));  // the same key again
    EXPECT_FALSE(geladen.setzen(sektion, " ", "v"));
    EXPECT_EQ(geladen.lesen(sektion, "PROTOKOLL", ""), "2");
    EXPECT_EQ(geladen.lesenzahl(sektion, "Modem an", 0), 3);
    EXPECT_EQ(inhaltvon(datei), vorher);  // nothing written before speichern

    // Changes to the file after the load are not seen: it was read once.
    inhaltnach(datei, "[Fenwo Kostometer]\r\nProtokoll=9\r\n");
    EXPECT_EQ(geladen.lesen(sektion, "Protokoll", ""), "2");
    ASSERT_TRUE(geladen.speichern());

    // The same bytes as the keys written one at a time.
    const fs::path einzeln = verzeichnis / "einzeln.ini";
    fs::copy_file(fixtures / "win.ini", einzeln);
    Tprofil profil(einzeln);
    ASSERT_TRUE(profil.schreiben(sektion, "protokoll", "1"));
    ASSERT_TRUE(profil.schreiben(sektion, "letzte Nummer", "B\xC3\xBCro"));
    ASSERT_TRUE(profil.schreiben("Neu", "x", "1"));
    ASSERT_TRUE(profil.schreiben(sektion, "Protokoll", "2"));
    EXPECT_EQ(inhaltvon(datei), inhaltvon(einzeln));

    // A missing file loads as an empty profile and is created by speichern.
    Tprofil neu = Tprofil::laden(verzeichnis / "neu.ini");
    EXPECT_TRUE(neu.ladeergebnis());
    EXPECT_EQ(neu.lesen(sektion, "Protokoll", "d"), "d");
    ASSERT_TRUE(neu.setzen(sektion, "Protokoll", "1"));
    ASSERT_TRUE(neu.speichern());
    EXPECT_EQ(inhaltvon(verzeichnis / "neu.ini"), "[Fenwo Kostometer]\r\nProtokoll=1\r\n");

    // One that is there but cannot be read is refused, with the reason of the read.
    fs::create_directory(verzeichnis / "ordner.ini");
    Tprofil ordner = Tprofil::laden(verzeichnis / "ordner.ini");
    EXPECT_EQ(ordner.ladeergebnis().grund(), "Ist ein Verzeichnis");
    ASSERT_TRUE(ordner.setzen(sektion, "Protokoll", "1"));
    const Tergebnis r = ordner.speichern();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Ist ein Verzeichnis");
}

TEST_F(ProfilTest, LfOnlyFileIsReadAndItsLinesKept)
{
    Tprofil profil(kopie("lf.ini"));
    EXPECT_EQ(profil.lesen(sektion, "Protokoll", "0"), "1");
    EXPECT_EQ(profil.lesen("andere", "X", ""), "y");
    ASSERT_TRUE(profil.schreiben(sektion, "Protokoll", "0"));
    ASSERT_TRUE(profil.schreiben(sektion, "Modem an", "2"));
    EXPECT_EQ(inhaltvon(profil.datei()),
              "[Fenwo Kostometer]\nProtokoll=0\r\nModem an=2\r\n\n[Andere]\nx=y\n");
}

TEST_F(ProfilTest, EdgesOfTheFile)
{
    struct Fall {
        std::string vorher, sektion, schluessel, nachher;
    };
    const Fall faelle[] = {
        {"[a]\r\nx=1", "a", "y", "[a]\r\nx=1\r\ny=v\r\n"},           // last line without its end
        {"[a]", "a", "x", "[a]\r\nx=v\r\n"},
        {"; nur ein Kommentar", "a", "x", "; nur ein Kommentar\r\n\r\n[a]\r\nx=v\r\n"},
        {"", "a", "x", "[a]\r\nx=v\r\n"},
        {"[a]\r\nx=1\r\n[A]\r\nx=2\r\n", "a", "x", "[a]\r\nx=v\r\n[A]\r\nx=2\r\n"},  // the first wins
        {"[a]\r\n[b]\r\n[a]\r\nx=2\r\n", "a", "x", "[a]\r\n[b]\r\n[a]\r\nx=v\r\n"},
        {"[a]\r\n[b]\r\n[a]\r\ny=2\r\n", "a", "x", "[a]\r\nx=v\r\n[b]\r\n[a]\r\ny=2\r\n"},
        {"[a\r\nx=1\r\n", "a", "x", "[a\r\nx=1\r\n\r\n[a]\r\nx=v\r\n"},  // "[a" opens no section
        {"[ a ] hinten\r\n  x  =  1  \r\n", "a", "x", "[ a ] hinten\r\nx=v\r\n"},
        {"[a]\r\nx\r\n", "a", "x", "[a]\r\nx=v\r\nx\r\n"},            // "x" is no key
        {std::string("[a]\r\ny=\xFF\0\x01\r\n", 12), "a", "x",
         std::string("[a]\r\ny=\xFF\0\x01\r\nx=v\r\n", 17)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorher);
        const fs::path datei = verzeichnis / "WIN.INI";
        inhaltnach(datei, f.vorher);
        Tprofil profil(datei);
        ASSERT_TRUE(profil.schreiben(f.sektion, f.schluessel, "v"));
        EXPECT_EQ(inhaltvon(datei), f.nachher);
        EXPECT_EQ(profil.lesen(f.sektion, f.schluessel, ""), "v");
    }
}

TEST_F(ProfilTest, ValuesAreReadUpTo255Characters)
{
    Tprofil profil(verzeichnis / "WIN.INI");
    const std::string lang(300, 'x');
    ASSERT_TRUE(profil.schreiben(sektion, "ModemInit", lang));
    EXPECT_NE(inhaltvon(profil.datei()).find(lang), std::string::npos);
    EXPECT_EQ(profil.lesen(sektion, "ModemInit", ""), std::string(255, 'x'));
}

TEST_F(ProfilTest, FailedWriteReportsFalseAndKeepsTheOldFile)
{
    EXPECT_FALSE(Tprofil(verzeichnis / "fehlt" / "WIN.INI").schreiben(sektion, "Protokoll", "1"));
    EXPECT_FALSE(fs::exists(verzeichnis / "fehlt"));

    inhaltnach(verzeichnis / "datei", "kein Verzeichnis");
    EXPECT_FALSE(Tprofil(verzeichnis / "datei" / "WIN.INI").schreiben(sektion, "Protokoll", "1"));
    EXPECT_EQ(inhaltvon(verzeichnis / "datei"), "kein Verzeichnis");

    // A directory in the file's place cannot be read, so nothing is written.
    fs::create_directory(verzeichnis / "WIN.INI");
    EXPECT_FALSE(Tprofil(verzeichnis / "WIN.INI").schreiben(sektion, "Protokoll", "1"));
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(verzeichnis))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"WIN.INI", "datei"}));  // no temp file left
}

TEST_F(ProfilTest, WriteIntoAReadOnlyPlaceFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes regardless of permissions";
    const fs::path datei = kopie("win.ini");
    const std::string vorher = inhaltvon(datei);

    fs::permissions(verzeichnis, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Tprofil(datei).schreiben(sektion, "Protokoll", "1"));
    fs::permissions(verzeichnis, fs::perms::owner_all);
    EXPECT_EQ(inhaltvon(datei), vorher);

    // A profile that cannot be read is not replaced by a file of one key.
    fs::permissions(datei, fs::perms::owner_write);
    EXPECT_FALSE(Tprofil(datei).schreiben(sektion, "Protokoll", "1"));
    fs::permissions(datei, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(inhaltvon(datei), vorher);
}

TEST_F(ProfilTest, WriteKeepsThePermissionsAndALink)
{
    const fs::path echt = kopie("win.ini");
    fs::permissions(echt, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(echt, verzeichnis / "verweis.ini");
    Tprofil profil(verzeichnis / "verweis.ini");
    ASSERT_TRUE(profil.schreiben(sektion, "Protokoll", "1"));
    EXPECT_TRUE(fs::is_symlink(verzeichnis / "verweis.ini"));
    EXPECT_EQ(Tprofil(echt).lesen(sektion, "Protokoll", ""), "1");
    EXPECT_EQ(fs::status(echt).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

namespace {

// The file is Windows-1252, the texts in and out UTF-8: a profile with umlauts and the
// euro sign is read, set again to what it read and stored with every byte as it was; a
// character that Windows-1252 lacks is set, read back and stored as '?'.
TEST_F(ProfilTest, UmlautsAndTheEuroReadAsUtf8AndStoreTheSameBytes)
{
    const std::string inhalt = "; Gr\xFC\xDF" "e \x80\r\n[Fenwo Kostometer]\r\nletzte Nummer=M\xFCller \xE4\xF6\xFC\xDF \x80\r\n"
                               "\xC4nderung=\x84ja\x93\r\n\r\n[\xC4RGER]\r\nx=\x81\x8D\xFF\r\n";
    inhaltnach(verzeichnis / "WIN.INI", inhalt);
    Tprofil profil = Tprofil::laden(verzeichnis / "WIN.INI");
    const std::string nummer = profil.lesen(sektion, "letzte Nummer", "");
    EXPECT_EQ(nummer, "M\xC3\xBCller \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC");
    EXPECT_EQ(profil.lesen(sektion, "\xC3\xA4NDERUNG", ""), "\xE2\x80\x9Eja\xE2\x80\x9C");
    EXPECT_EQ(profil.lesen("\xC3\xA4rger", "x", ""), "\xC2\x81\xC2\x8D\xC3\xBF");
    ASSERT_TRUE(profil.setzen(sektion, "letzte Nummer", nummer));
    ASSERT_TRUE(profil.speichern());
    EXPECT_EQ(inhaltvon(verzeichnis / "WIN.INI"), inhalt);

    ASSERT_TRUE(profil.setzen(sektion, "letzte Nummer", "\xC4\x80 \xE2\x82\xAC"));  // U+0100 and €
    EXPECT_EQ(profil.lesen(sektion, "letzte Nummer", ""), "? \xE2\x82\xAC");
    ASSERT_TRUE(profil.speichern());
    EXPECT_EQ(Tprofil::laden(verzeichnis / "WIN.INI").lesen(sektion, "letzte Nummer", ""), "? \xE2\x82\xAC");
    EXPECT_NE(inhaltvon(verzeichnis / "WIN.INI").find("letzte Nummer=? \x80\r\n"), std::string::npos);
}

// 255 characters, not bytes.
TEST_F(ProfilTest, AValueReadIsCutToTwoHundredFiftyFiveCharacters)
{
    inhaltnach(verzeichnis / "WIN.INI", "[a]\r\nx=" + std::string(300, '\xE4') + "\r\n");
    std::string erwartet;
    for (int i = 0; i < 255; ++i)
        erwartet += "\xC3\xA4";
    EXPECT_EQ(Tprofil(verzeichnis / "WIN.INI").lesen("a", "x", ""), erwartet);
}

}  // namespace

// A profile whose lines are mostly umlauts is longer in UTF-8 than on disk; replacing such
// a line with a short value is saved like any other.
TEST_F(ProfilTest, AShortValueReplacesALineOfUmlautsLongerInUtf8ThanOnDisk)
{
    inhaltnach(verzeichnis / "WIN.INI", "[S]\r\nk=\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\r\n");
    Tprofil profil = Tprofil::laden(verzeichnis / "WIN.INI");
    ASSERT_TRUE(profil.setzen("S", "k", "x"));
    ASSERT_TRUE(profil.speichern());
    EXPECT_EQ(inhaltvon(verzeichnis / "WIN.INI"), "[S]\r\nk=x\r\n");
}
