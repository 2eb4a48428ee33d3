#include "seriellattrappe.h"
#include "modem/traegerwaechter.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr bool treiberweg = true;
constexpr bool direktweg = false;
constexpr int keins = 0;

std::string fixture(const std::string& name)
{
    std::ifstream datei(std::string(KOSTO_FIXTURES) + "/modem/" + name, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << datei.rdbuf();
    EXPECT_TRUE(datei.good() || datei.eof()) << name;
    EXPECT_FALSE(inhalt.str().empty()) << name;
    return inhalt.str();
}

TEST(Ttraegerwaechter, OhnePortNieTraeger)
{
    for (bool weg : {treiberweg, direktweg}) {
        Tstellseriell seriell;
        Ttraegerwaechter waechter(seriell);
        for (int poll = 0; poll < 3; ++poll)
            for (int modeman = 0; modeman <= 4; ++modeman)
                EXPECT_FALSE(waechter.traegerpruefen(weg, modeman)) << weg << modeman;
    }
}

TEST(Ttraegerwaechter, TreiberwegFolgtDcdVonCom2)
{
    Tstellseriell seriell;
    seriell.ports[1] = false;
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    seriell.ports[1] = true;
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, keins));
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, 2));
    seriell.ports[1] = false;
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));

    // Every port at every poll, a missing one too; with Com 2 chosen only Com 2.
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{3, 4, 3, 3}));
    EXPECT_EQ(seriell.textaufrufe, 0);
}

TEST(Ttraegerwaechter, ModemanBestimmtDenPort)
{
    struct Fall {
        std::array<std::optional<bool>, 4> ports;
        int modeman;
        bool traeger;
    };
    const Fall faelle[] = {
        // A carrier on COM3 does not count for a modem on COM2.
        {{std::nullopt, false, true, std::nullopt}, 2, false},
        {{std::nullopt, false, true, std::nullopt}, 3, true},
        {{std::nullopt, false, true, std::nullopt}, keins, true},
        // A readable COM3 without carrier must not hide the modem on COM2.
        {{std::nullopt, true, false, std::nullopt}, keins, true},
        {{false, true, false, false}, keins, true},
        {{true, false, false, false}, 4, false},
        {{false, false, false, true}, 4, true},
        // A named port that is missing gives no carrier, whatever the others show.
        {{true, std::nullopt, true, true}, 2, false},
    };
    for (const Fall& fall : faelle) {
        for (bool weg : {treiberweg, direktweg}) {
            Tstellseriell seriell;
            seriell.ports = fall.ports;
            std::string text = "serinfo:1.0 driver revision:\n";
            for (int n = 0; n < 4; ++n) {
                const auto& port = fall.ports[static_cast<size_t>(n)];
                text += std::to_string(n) + (port ? ": uart:16550A port:000003F8 irq:4 tx:0 rx:0 RTS|DTR"
                                                  : ": uart:unknown port:000003F8 irq:4");
                text += port.value_or(false) ? "|CD\n" : "\n";
            }
            seriell.text = text;
            Ttraegerwaechter waechter(seriell);
            EXPECT_EQ(waechter.traegerpruefen(weg, fall.modeman), fall.traeger)
                << "weg " << weg << " modeman " << fall.modeman << "\n" << text;
        }
    }
}

// A port that is missing or refuses at one poll is asked again at the next: a USB
// adapter plugged in, a modem switched on, a user who joined the group dialout.
TEST(Ttraegerwaechter, EinPortDerSpaeterKommtWirdGesehen)
{
    Tstellseriell seriell;
    seriell.ports[0] = false;
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    seriell.ports[1] = true;
    seriell.ports[0] = std::nullopt;
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, 2));
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, keins));
    seriell.ports[1] = std::nullopt;
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    seriell.ports[0] = true;
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, 1));

    // The kernel's list: a port that gets its UART later counts from then on.
    seriell.text = fixture("serial_unbekannt.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, 2));
    seriell.text = fixture("serial_cd_com2.txt");
    EXPECT_TRUE(waechter.traegerpruefen(direktweg, 2));
}

// A port the user may not open or that another program holds exclusively is said once
// in the run, with its device; a missing port is said never.
TEST(Ttraegerwaechter, EinVerweigerterPortWirdEinmalGesagt)
{
    Tstellseriell seriell;
    seriell.portfehler = {EACCES, EBUSY, 0, 0};
    Ttraegerwaechter waechter(seriell);
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    const std::vector<std::string> h = waechter.hinweiseabholen();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_NE(h[0].find("/dev/ttyS0"), std::string::npos) << h[0];
    EXPECT_NE(h[0].find("dialout"), std::string::npos) << h[0];
    EXPECT_NE(h[1].find("/dev/ttyS1 ist von einem anderen Programm exklusiv ge\xC3\xB6" "ffnet (oft ModemManager)"),
              std::string::npos) << h[1];
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    EXPECT_TRUE(waechter.hinweiseabholen().empty()) << "said once";
}

// While the dial-out holds a port exclusively, its own descriptor answers for it.
TEST(Ttraegerwaechter, DerPortDerWahlAntwortetUeberIhrenDeskriptor)
{
    Tstellseriell seriell;
    seriell.portfehler[1] = EBUSY;  // TIOCEXCL: a second open is refused
    Ttraegerwaechter waechter(seriell);
    std::vector<std::string> gefragt;
    bool traeger = true;
    const Teigenerport eigen = [&](const std::string& geraet) -> std::optional<bool> {
        gefragt.push_back(geraet);
        if (geraet == "/dev/ttyS1")
            return traeger;
        return std::nullopt;
    };
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, 2, eigen));
    traeger = false;
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, 2, eigen));
    EXPECT_EQ(gefragt, (std::vector<std::string>{"/dev/ttyS1", "/dev/ttyS1"}));
    EXPECT_EQ(seriell.dcdaufrufe[1], 0) << "the port the dial-out holds is not opened again";
    EXPECT_TRUE(waechter.hinweiseabholen().empty());
}

TEST(Ttraegerwaechter, DirektwegLiestZeilenstatusJedesMal)
{
    Tstellseriell seriell;
    seriell.text = fixture("serial_cd_com2.txt");
    Ttraegerwaechter waechter(seriell);
    EXPECT_TRUE(waechter.traegerpruefen(direktweg, keins));
    EXPECT_TRUE(waechter.traegerpruefen(direktweg, 2));
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, 1));
    seriell.text = fixture("serial_ohne_cd.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    seriell.text = fixture("serial_cd_com2.txt");
    EXPECT_TRUE(waechter.traegerpruefen(direktweg, keins));
    // One fresh read per poll, and the driver is never asked on this way.
    EXPECT_EQ(seriell.textaufrufe, 5);
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{}));
}

// The kernel's list is root's: refused, the driver's answer counts instead and the
// dialog can say why; a list that is not there at all gives nothing.
TEST(Ttraegerwaechter, DirektwegOhneLeserechtFragtDenTreiber)
{
    Tstellseriell seriell;
    seriell.ports[1] = true;
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins)) << "no list, no refusal: nothing read";
    EXPECT_FALSE(waechter.kernellisteverweigert());
    seriell.textfehler = EACCES;
    EXPECT_TRUE(waechter.traegerpruefen(direktweg, keins));
    EXPECT_TRUE(waechter.kernellisteverweigert());
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{1, 1, 1, 1}));
    // The list readable again (run as root): it is read, and the driver is not asked.
    seriell.text = fixture("serial_ohne_cd.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    EXPECT_FALSE(waechter.kernellisteverweigert());
    EXPECT_EQ(seriell.textaufrufe, 3);
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST(Ttraegerwaechter, PortpruefenUndPortkennung)
{
    Tstellseriell seriell;
    Ttraegerwaechter waechter(seriell);
    const std::pair<int, std::optional<int>> faelle[] = {
        {-1, std::nullopt}, {0, 0}, {1, 1}, {3, 3}, {4, std::nullopt}, {255, std::nullopt}};
    for (auto [n, kennung] : faelle) {
        EXPECT_EQ(waechter.portpruefen(n), kennung.has_value()) << n;
        EXPECT_EQ(waechter.portkennung(n), kennung) << n;
    }
}

TEST(Zeilenstatusdcd, KernelZeilen)
{
    struct Fall {
        const char* text;
        int port;
        std::optional<bool> dcd;
    };
    const Fall faelle[] = {
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 RTS|DTR|CD\n", 0, true},
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 RTS|CTS|DTR|DSR|RI\n", 0, false},
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 CD\n", 0, true},
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0\n", 0, false},
        {"0: uart:16550A mmio:0xFE215040 irq:29 tx:12 rx:0 fe:1 oe:3 RTS|DTR|DSR|CD\n", 0, true},
        {"0: uart:unknown port:000003F8 irq:4\n", 0, std::nullopt},
        {"0: port:000003F8 irq:4 tx:0 rx:0 RTS|DTR|CD\n", 0, std::nullopt},
        // Only the whole name counts, and only in the signal field.
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 RTS|DCD|CDX\n", 0, false},
        {"0: uart:CD port:000003F8 irq:4 tx:0 rx:0 RTS\n", 0, false},
        // The port number is the whole leading number.
        {"10: uart:16550A port:000003F8 irq:4 tx:0 rx:0 CD\n1: uart:16550A port:000002F8 irq:3 tx:0 rx:0 DTR\n", 1, false},
        {"10: uart:16550A port:000003F8 irq:4 tx:0 rx:0 CD\n", 1, std::nullopt},
        {"00000000000000000000000000003: uart:16550A port:000002E8 irq:3 tx:0 rx:0 CD\n", 3, true},
        {"99999999999999999999999999999: uart:16550A port:000002E8 irq:3 tx:0 rx:0 CD\n", 3, std::nullopt},
        {"serinfo:1.0 driver revision:\n2: uart:16550A port:000003E8 irq:4 tx:0 rx:0 RTS|CD", 2, true},
        {"2: uart:16550A port:000003E8 irq:4 tx:0 rx:0 RTS|CD\r\n", 2, true},
        {"2 uart:16550A port:000003E8 irq:4 tx:0 rx:0 RTS|CD\n", 2, std::nullopt},
        {"", 0, std::nullopt},
        {"0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 CD\n", -1, std::nullopt},
        {"4: uart:16550A port:000003F8 irq:4 tx:0 rx:0 CD\n", 4, std::nullopt},
    };
    for (const Fall& fall : faelle)
        EXPECT_EQ(zeilenstatusdcd(fall.text, fall.port), fall.dcd) << fall.text << " port " << fall.port;
}

TEST(Zeilenstatusdcd, FixtureTexte)
{
    const std::string mitcd = fixture("serial_cd_com2.txt");
    EXPECT_EQ(zeilenstatusdcd(mitcd, 0), false);
    EXPECT_EQ(zeilenstatusdcd(mitcd, 1), true);
    EXPECT_EQ(zeilenstatusdcd(mitcd, 2), std::nullopt);
    EXPECT_EQ(zeilenstatusdcd(mitcd, 3), std::nullopt);
    EXPECT_EQ(zeilenstatusdcd(fixture("serial_ohne_cd.txt"), 1), false);
    EXPECT_EQ(zeilenstatusdcd(fixture("serial_unbekannt.txt"), 1), std::nullopt);
}

TEST(Zeilenstatusdcd, BeliebigeBytes)
{
    const char roh[] = "1: uart:16550A\0port:000002F8 tx:0 rx:0 \xff|CD\n";
    const std::string text(roh, sizeof roh);  // embedded and trailing NUL bytes
    EXPECT_EQ(zeilenstatusdcd(text, 1), true);
    std::string binaer;
    for (int b = 0; b < 256; ++b)
        binaer += static_cast<char>(b);
    for (int port = 0; port < 4; ++port)
        EXPECT_EQ(zeilenstatusdcd(binaer + binaer, port), std::nullopt) << port;
}

}  // namespace
