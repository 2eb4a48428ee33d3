/*
 * Checks how sources for a call's carrier are found on Linux and turned into calls. Two fixtures
 * build small trees of class folders, device files and links below their own directory, and the
 * listing, naming and state functions are run on them directly. The later tests put a
 * Tverbindungswaechter over such sources and feed its answer into a Tgespraech one tick at a time,
 * so that a call starts when the source comes up and stops when it drops or vanishes.
 */
#include "seriellattrappe.h"
#include "modem/quellen.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "session/gespraech.h"
#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

// Missing parent folders are made on the way, and truncation lets a second call replace an earlier
// state. ASSERT_TRUE needs a function returning void; when it fails it leaves only this helper,
// and the calling test runs on.
void schreiben(const fs::path& datei, const std::string& text)
{
    fs::create_directories(datei.parent_path());
    std::ofstream aus(datei, std::ios::binary | std::ios::trunc);
    aus << text;
    ASSERT_TRUE(aus.good()) << datei;
}

// A /sys/class/tty, /dev and /dev/serial/by-id of the test's own.
class Seriellbaum : public Verzeichnistest {
protected:
    // The base is set up first because all the paths here hang below its verzeichnis.
    void SetUp() override
    {
        Verzeichnistest::SetUp();
        tty = verzeichnis / "sys/class/tty";
        dev = verzeichnis / "dev";
        byid = dev / "serial/by-id";
        fs::create_directories(tty);
        fs::create_directories(byid);
        fs::create_directories(verzeichnis / "sys/devices/geraet");
    }
    // An entry of the tty class; mitgeraet gives it the "device" link of real hardware.
    void tty_eintrag(const std::string& name, bool mitgeraet, const char* uarttyp = nullptr)
    {
        fs::create_directories(tty / name);
        // Every entry links to the same empty folder: it is the presence of "device" that tells
        // hardware from a virtual console.
        if (mitgeraet)
            fs::create_directory_symlink(verzeichnis / "sys/devices/geraet", tty / name / "device");
        // Without uarttyp no type file is written, as for the USB entries below; such an entry
        // must still be listed.
        if (uarttyp)
            schreiben(tty / name / "type", std::string(uarttyp) + "\n");
        // An empty plain file stands for the node and gives the by-id links something to resolve
        // to.
        schreiben(dev / name, "");
    }
    std::vector<Tseriellgeraet> liste() const { return seriellegeraete(tty, byid, dev); }

    fs::path tty, dev, byid;
};

TEST_F(Seriellbaum, ListetGeraeteMitHardwareInDerReihenfolgeDesKernels)
{
    tty_eintrag("ttyS0", true, "4");
    tty_eintrag("ttyS1", true, "0");  // the 8250 driver's placeholder without a UART
    tty_eintrag("ttyS4", true, "4");
    tty_eintrag("tty0", false);       // a virtual console
    // Made before ttyUSB2 but expected after it: the numbers are compared as numbers, while a
    // plain text sort would put 10 before 2.
    tty_eintrag("ttyUSB10", true);
    tty_eintrag("ttyUSB2", true);
    tty_eintrag("ttyUSB3", false);    // gone, its class entry not yet
    tty_eintrag("ttyACM0", true);
    tty_eintrag("ttySAC0", true);     // another driver's naming, not ours
    // The prefix without a number is no port name, so this entry is left out despite its device
    // link.
    tty_eintrag("ttyS", true);
    // One link is relative and one absolute, and both must be resolved to the node: from
    // serial/by-id, two steps up lead back to dev.
    fs::create_symlink("../../ttyUSB2", byid / "usb-Acme_Modem_56k_0042-if00-port0");
    fs::create_symlink(dev / "ttyACM0", byid / "usb-Handy_GmbH_Phone-if01");

    // Each entry holds the path to use, the kernel's node and the by-id name. The path is the
    // by-id link where there is one, else the node itself, and then the name is empty.
    const std::vector<Tseriellgeraet> erwartet = {
        {(dev / "ttyS0").string(), (dev / "ttyS0").string(), ""},
        {(dev / "ttyS4").string(), (dev / "ttyS4").string(), ""},
        {(byid / "usb-Acme_Modem_56k_0042-if00-port0").string(), (dev / "ttyUSB2").string(),
         "usb-Acme_Modem_56k_0042-if00-port0"},
        {(dev / "ttyUSB10").string(), (dev / "ttyUSB10").string(), ""},
        {(byid / "usb-Handy_GmbH_Phone-if01").string(), (dev / "ttyACM0").string(), "usb-Handy_GmbH_Phone-if01"},
    };
    EXPECT_EQ(liste(), erwartet);
    EXPECT_EQ(Tlinuxquellen(verzeichnis / "sys/class/net", tty, byid, dev).geraete(), erwartet);
}

TEST_F(Seriellbaum, OhneBaumKeineGeraete)
{
    fs::remove_all(byid);
    tty_eintrag("ttyUSB0", true);
    ASSERT_EQ(liste().size(), 1u);
    EXPECT_EQ(liste()[0].pfad, (dev / "ttyUSB0").string()) << "without by-id the kernel's name";
    // A missing class folder gives an empty list, not an exception.
    EXPECT_TRUE(seriellegeraete(verzeichnis / "fehlt", byid, dev).empty());
}

TEST(Schnittstellenname, NurWasDerKernelErlaubt)
{
    // Fifteen characters are the longest name Linux takes, since its 16-byte field includes the
    // closing NUL; the list below has one of sixteen.
    for (const char* gut : {"ppp0", "wwan0", "enp0s31f6", "123456789012345", "wlan0.1"})
        EXPECT_TRUE(schnittstellennamegueltig(gut)) << gut;
    // The name becomes part of a path, so a slash or a dot name would lead out of the interface
    // folder.
    for (const char* schlecht : {"", ".", "..", "../ppp0", "a/b", "ppp 0", "1234567890123456", "ppp\n0", "ppp\x7f"})
        EXPECT_FALSE(schnittstellennamegueltig(schlecht)) << schlecht;
}

class Netzbaum : public Verzeichnistest {
protected:
    void schnittstelle(const std::string& name, const std::string& zustand, const std::string& flags)
    {
        schreiben(verzeichnis / name / "operstate", zustand + "\n");
        schreiben(verzeichnis / name / "flags", flags + "\n");
    }
};

TEST_F(Netzbaum, ZustandAusOperstateUndFlags)
{
    // "up" and "down" settle the matter alone; "unknown", which ppp links report, leaves it to the
    // flags. 0x10d1 has IFF_UP (0x1) and IFF_RUNNING (0x40) set, 0x1090 has neither.
    schnittstelle("wwan0", "up", "0x1003");
    schnittstelle("eth0", "down", "0x1003");  // IFF_UP without a link is down
    schnittstelle("ppp0", "unknown", "0x10d1");
    schnittstelle("ppp1", "unknown", "0x1090");
    schnittstelle("wlan0", "dormant", "0x1003");
    schnittstelle("tun0", "unknown", "kaputt");
    schnittstelle("lo", "unknown", "0x9");
    schreiben(verzeichnis / "oben" / "operstate", "up\n");
    schreiben(verzeichnis / "ppp9" / "operstate", "unknown\n");  // no flags file
    const std::map<std::string, bool> erwartet = {
        {"wwan0", true}, {"eth0", false}, {"ppp0", true}, {"ppp1", false}, {"wlan0", false},
        {"tun0", false}, {"oben", true}, {"ppp9", false}, {"fehlt", false}, {"../netz/wwan0", false},
    };
    for (const auto& [name, oben] : erwartet)
        EXPECT_EQ(schnittstelleoben(verzeichnis, name), oben) << name;
    // The list is sorted and keeps interfaces that are down, so one can be chosen before it
    // connects; only the loopback is left out.
    EXPECT_EQ(netzschnittstellen(verzeichnis),
              (std::vector<std::string>{"eth0", "oben", "ppp0", "ppp1", "ppp9", "tun0", "wlan0", "wwan0"}));
}

// The timer's tick with the chosen source, as the main window runs it.
struct Waechterlauf {
    Tgespraech gespraech;
    Tmoment jetzt{{1996, 3, 4, 10, 0, 0, 0}, 0};
    std::vector<Tgespraechsende> protokoll;

    Tticken tick(Tverbindungswaechter& waechter, const Tquellenwahl& wahl)
    {
        // The wall clock and the running counter advance together, 100 counts to the second.
        // Seconds start at 0 and are not carried into minutes, so a run has to stay below 60
        // ticks.
        jetzt.wand.sekunde += 1;
        jetzt.lauf += 100;
        std::optional<Tgespraechsende> ende;
        // ende is filled only on a tick that finishes a call, so protokoll gains one entry per
        // finished call.
        const Tticken t = gespraech.ticken(jetzt, waechter.verbindung(wahl), true, std::nullopt, ende);
        if (ende)
            protokoll.push_back(*ende);
        return t;
    }
};

TEST_F(Seriellbaum, UsbModemStartetUndStopptEinGespraech)
{
    tty_eintrag("ttyS0", true, "4");
    tty_eintrag("ttyUSB0", true);
    fs::create_symlink("../../ttyUSB0", byid / "usb-Acme_Modem-if00");
    const auto geraete = liste();
    // ttyS0 is listed ahead of the USB adapter, so index 1 below is the modem; the assertion
    // guards that access.
    ASSERT_EQ(geraete.size(), 2u);
    // The dialog stores the by-id path, which stays the same when the modem is plugged
    // into another socket.
    Tquellenwahl wahl;
    wahl.modeman = 1;  // an older choice of COM1 that the device overrides
    wahl.geraet = geraete[1].pfad;

    Tstellseriell seriell;  // a machine without COM ports
    Tstellquellen quellen;
    Tverbindungswaechter waechter(seriell, &quellen);
    Waechterlauf lauf;
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts) << "not plugged in: no carrier";
    quellen.dcd[wahl.geraet] = false;
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts);
    quellen.dcd[wahl.geraet] = true;
    // A second device with an answer ready, so that the check of gefragt at the end would show if
    // it were asked too.
    quellen.dcd[(dev / "ttyS0").string()] = false;
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestartet);
    EXPECT_EQ(lauf.gespraech.zustand(), Tzustand::waechtergespraech);
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts);
    quellen.dcd[wahl.geraet] = false;
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestoppt);
    EXPECT_EQ(lauf.gespraech.zustand(), Tzustand::frei);
    ASSERT_EQ(lauf.protokoll.size(), 1u);
    EXPECT_TRUE(lauf.protokoll[0].modem);
    // The call starts on the third tick and stops on the fifth: 5 - 3 = 2 seconds.
    EXPECT_EQ(lauf.protokoll[0].ende.sekunde - lauf.protokoll[0].start.sekunde, 2);
    // Only the chosen device was asked, once per tick.
    EXPECT_EQ(quellen.gefragt, std::vector<std::string>(5, wahl.geraet));
}

TEST_F(Netzbaum, SchnittstelleStartetUndStopptEinGespraech)
{
    Tstellseriell seriell;  // a machine without COM ports
    Tlinuxquellen quellen(verzeichnis);
    EXPECT_TRUE(quellen.schnittstellen().empty());
    Tverbindungswaechter waechter(seriell, &quellen);
    Tquellenwahl wahl;
    wahl.geraet = "/dev/ttyUSB0";  // the interface goes first
    wahl.schnittstelle = "ppp0";
    Waechterlauf lauf;

    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts) << "a missing interface is down";
    schnittstelle("ppp0", "unknown", "0x1090");
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts) << "there, not yet up";
    schnittstelle("ppp0", "unknown", "0x10d1");
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestartet);
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::nichts);
    // pppd removes the interface when the link ends.
    fs::remove_all(verzeichnis / "ppp0");
    // The chosen interface has no folder any more, which counts as down and ends the call just as
    // a "down" state does further on.
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestoppt);
    ASSERT_EQ(lauf.protokoll.size(), 1u);
    EXPECT_TRUE(lauf.protokoll[0].modem);

    // The same objects go through a second call, which shows that nothing left from the first one
    // blocks a new start.
    schnittstelle("ppp0", "up", "0x10d1");
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestartet);
    schnittstelle("ppp0", "down", "0x1090");
    EXPECT_EQ(lauf.tick(waechter, wahl), Tticken::gestoppt);
    EXPECT_EQ(lauf.protokoll.size(), 2u);
}

TEST(Quellenart, SchnittstelleVorGeraetVorComports)
{
    // The cases add one setting at a time: a device overrides the COM port number, and an
    // interface overrides both.
    EXPECT_EQ(quellenart({}), Tquellenart::comports);
    EXPECT_EQ(quellenart({2, true, "", ""}), Tquellenart::comports);
    EXPECT_EQ(quellenart({2, true, "/dev/ttyUSB0", ""}), Tquellenart::geraet);
    EXPECT_EQ(quellenart({2, true, "/dev/ttyUSB0", "ppp0"}), Tquellenart::netz);
    EXPECT_EQ(quellenart({0, true, "", "wwan0"}), Tquellenart::netz);
}

}  // namespace
