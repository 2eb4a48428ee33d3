// The keys of the watch's other sources and the tray message: stored when used, absent
// from a profile that never used them.
#include "settings/einstellungen.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the \r\n line ends that the tests search for. A file that can't be opened
// gives an empty string, not an error.
std::string inhaltvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

using Quellenschluessel = Verzeichnistest;

TEST_F(Quellenschluessel, StoredWhenUsedAndKeptWhenSetBack)
{
    const fs::path profil = verzeichnis / "WIN.INI";
    Teinstellungen e;
    // A failed write must end the test here, since the searches below expect to find nothing and
    // an empty file would satisfy them too.
    ASSERT_TRUE(einstellungenschreiben(profil, e));
    for (const char* neu : {"Modemgeraet", "Netzschnittstelle", "Traymeldung"})
        EXPECT_EQ(inhaltvon(profil).find(neu), std::string::npos) << neu << " written while at its default";

    e.modem.modeman = 2;  // what an older program reads
    e.modem.geraet = "/dev/serial/by-id/usb-Acme_Modem_56k_0042-if00-port0";
    e.modem.netzschnittstelle = "ppp0";
    e.traymeldung = false;
    ASSERT_TRUE(einstellungenschreiben(profil, e));
    const std::string text = inhaltvon(profil);
    // The line end is part of each search, so the value has to stop there: "Modem an=20" would not
    // match.
    EXPECT_NE(text.find("Modem an=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("Modemgeraet=/dev/serial/by-id/usb-Acme_Modem_56k_0042-if00-port0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Netzschnittstelle=ppp0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Traymeldung=0\r\n"), std::string::npos);
    EXPECT_EQ(einstellungenlesen(profil), e);

    // Back to the defaults: a key in the file must say so, or the old value would stay.
    const Teinstellungen vorgabe;
    ASSERT_TRUE(einstellungenschreiben(profil, vorgabe));
    EXPECT_EQ(einstellungenlesen(profil), vorgabe);
    EXPECT_NE(inhaltvon(profil).find("Traymeldung=1\r\n"), std::string::npos);
    // An emptied name is stored as its key with nothing after the equals sign, which replaces the
    // earlier ppp0.
    EXPECT_NE(inhaltvon(profil).find("Netzschnittstelle=\r\n"), std::string::npos);
}

TEST_F(Quellenschluessel, AnOverlongInterfaceNameIsCut)
{
    const fs::path profil = verzeichnis / "WIN.INI";
    {
        std::ofstream f(profil, std::ios::binary);
        f << "[Fenwo Kostometer]\r\nNetzschnittstelle=0123456789abcdefXYZ\r\nTraymeldung=0\r\n";
    }
    const Teinstellungen e = einstellungenlesen(profil);
    // Of the 19 characters the first 15 stay, the longest interface name that Linux takes (16
    // bytes with the closing zero).
    EXPECT_EQ(e.modem.netzschnittstelle, "0123456789abcde");
    // The cut must not disturb the line that follows the overlong one.
    EXPECT_FALSE(e.traymeldung);
    EXPECT_TRUE(e.modem.geraet.empty());
}

}  // namespace

namespace {

TEST(Anrufquelle, TheCommaListAsReadAndWritten)
{
    using W = Tanrufquellenwahl;
    // The flags stand in the order traeger, baresip, modemmanager, ofono, and W{} means traeger
    // alone. Spaces, upper case and the order of the words don't matter: " ofono ,
    // ModemManager,traeger" sets the first, third and fourth flags.
    const std::pair<const char*, W> faelle[] = {
        {"traeger", W{}},
        {"baresip", W{false, true, false, false}},
        {" ofono , ModemManager,traeger", W{true, false, true, true}},
        {"traeger,baresip,modemmanager,ofono", W{true, true, true, true}},
        {"baresip,fax", W{false, true, false, false}},  // an unknown word is left out
        {"", W{}},                                         // nothing known: the carrier watch alone
        {"fax,,", W{}},
    };
    for (const auto& [text, wahl] : faelle)
        EXPECT_EQ(anrufquellenlesen(text), wahl) << text;
    EXPECT_EQ(anrufquellentext(W{true, true, true, true}), "traeger,baresip,modemmanager,ofono");
    EXPECT_EQ(anrufquellentext(W{false, false, true, false}), "modemmanager");
    // With no flag set the text still names traeger, so this one choice does not survive writing
    // and reading: it comes back as W{}.
    EXPECT_EQ(anrufquellentext(W{false, false, false, false}), "traeger");
}

TEST_F(Quellenschluessel, TheWaysOfRecognisingCallsTheirDefaultsAndTheirKeys)
{
    const fs::path profil = verzeichnis / "WIN.INI";
    // Read before this test has written the profile, so the values checked next are the defaults.
    Teinstellungen e = einstellungenlesen(profil);
    EXPECT_EQ(e.modem.anrufquellen, Tanrufquellenwahl{});
    EXPECT_EQ(e.modem.softphone, "127.0.0.1:4444");
    EXPECT_FALSE(e.modem.eingehend);
    ASSERT_TRUE(einstellungenschreiben(profil, e));
    for (const char* neu : {"Anrufquelle", "Softphone", "eingehende Anrufe"})
        EXPECT_EQ(inhaltvon(profil).find(neu), std::string::npos) << neu << " written while at its default";

    // The third flag, modemmanager, is off, so the list expected below goes straight from baresip
    // to ofono.
    e.modem.anrufquellen = {true, true, false, true};
    // An address with colons of its own, to show that the value is stored and read back whole.
    e.modem.softphone = "[::1]:5555";
    e.modem.eingehend = true;
    ASSERT_TRUE(einstellungenschreiben(profil, e));
    const std::string text = inhaltvon(profil);
    EXPECT_NE(text.find("Anrufquelle=traeger,baresip,ofono\r\n"), std::string::npos);
    EXPECT_NE(text.find("Softphone=[::1]:5555\r\n"), std::string::npos);
    EXPECT_NE(text.find("eingehende Anrufe=1\r\n"), std::string::npos);
    EXPECT_EQ(einstellungenlesen(profil), e);
}

}  // namespace
