#include "seriellattrappe.h"
#include "modem/traegerwaechter.h"

#include <array>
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

    // The probe asked every port once; afterwards only the readable COM2, once per poll.
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{1, 1 + 4, 1, 1}));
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

TEST(Ttraegerwaechter, TreiberwegPruefungNurEinmal)
{
    Tstellseriell seriell;
    seriell.ports[0] = false;
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));

    // COM2 appears with a carrier and COM1 disappears after the probe.
    seriell.ports[1] = true;
    seriell.ports[0] = std::nullopt;
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, 2));
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    // Switching the option off and on again does not repeat the probe.
    seriell.text = fixture("serial_ohne_cd.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    EXPECT_FALSE(waechter.traegerpruefen(treiberweg, keins));
    EXPECT_EQ(seriell.dcdaufrufe, (std::array<int, 4>{1 + 3, 1, 1, 1}));

    seriell.ports[0] = true;
    EXPECT_TRUE(waechter.traegerpruefen(treiberweg, keins));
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

TEST(Ttraegerwaechter, DirektwegPortOhneUartBleibtDraussen)
{
    Tstellseriell seriell;
    seriell.text = fixture("serial_unbekannt.txt");
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    seriell.text = fixture("serial_cd_com2.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, 2));

    // Each port is settled at its own first poll: COM2 asked first now counts.
    Ttraegerwaechter spaeter(seriell);
    seriell.text = fixture("serial_unbekannt.txt");
    EXPECT_FALSE(spaeter.traegerpruefen(direktweg, 1));
    seriell.text = fixture("serial_cd_com2.txt");
    EXPECT_TRUE(spaeter.traegerpruefen(direktweg, 2));
}

TEST(Ttraegerwaechter, DirektwegOhneLeserechtBleibtAus)
{
    Tstellseriell seriell;  // the file is readable by root only
    Ttraegerwaechter waechter(seriell);
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    seriell.text = fixture("serial_cd_com2.txt");
    EXPECT_FALSE(waechter.traegerpruefen(direktweg, keins));
    // All four were settled at the first poll, so there is nothing left to read.
    EXPECT_EQ(seriell.textaufrufe, 1);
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
