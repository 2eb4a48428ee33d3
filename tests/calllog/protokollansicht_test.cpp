/*
 * Checks how month files are recognised by name, how a folder of them is listed, how a log line
 * becomes tab-separated cells and how a month's heading is formed. The name and line checks run
 * tables of cases through one function each. The folder check writes real files into a temporary
 * directory, so the name rule, the sorting and the displayed text are tested together.
 */
#include "calllog/protokollansicht.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(Protokollansicht, WhichNamesAreMonthFiles)
{
    // The ending must be a number above zero: "96", "7" and "$1F" pass, "00", "-5" and "9x" fail.
    // Case is ignored for ASCII letters only, so a capital umlaut is refused.
    struct Fall {
        const char* name;
        bool monat;
    } faelle[] = {
        {"Januar.96", true},     {"Februar.96", true},  {"JANUAR.96", true},
        {"Januar.txt", false},   {"Notizen.96", false}, {"Januar.00", false},
        {"Mailbox.12", true},    {"M\xC3\xA4rz.96", true},  {"m\xC3\xA4RZ.96", true},
        {"M\xC3\x84RZ.96", false},   {"Januar", false},     {"Januar.", false},
        {"Juli.1234", true},     {"Mai.-5", false},     {"Mai.9x", false},
        {"Mai.$1F", true},       {"Dezember.7", true},  {"Dez.96", false},
        {"Mai.alt.96", true},    {"Mai.96.alt", false}, {"", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(istmonatsdatei(f.name), f.monat) << f.name;
}

TEST(Protokollansicht, ListsMonthFilesSortedByName)
{
    // mkdtemp overwrites the X's in place, so it needs this writable string, which afterwards
    // holds the real path.
    std::string muster = ::testing::TempDir() + "ansichtXXXXXX";
    ASSERT_NE(mkdtemp(muster.data()), nullptr);
    fs::path verzeichnis = muster;
    for (const char* name : {"Januar.96", "Februar.96", "Januar.txt", "Notizen.96", "Januar.00",
                             "Mailbox.12", "M\xC3\xA4rz.96", "M\xE4rz.95", "Mai.alt.96"})
        std::ofstream(verzeichnis / name) << "x";

    auto liste = monatsdateienlisten(verzeichnis);
    std::vector<std::string> anzeigen, dateien;
    for (const auto& m : liste) {
        anzeigen.push_back(m.anzeige);
        dateien.push_back(m.datei.filename().native());
        EXPECT_TRUE(fs::exists(m.datei)) << m.datei;
    }
    // The order follows the file names' bytes: C3 sorts before E4, so 96 precedes 95 although both
    // show the same month name.
    EXPECT_EQ(anzeigen, (std::vector<std::string>{"Februar 96", "Januar 96", "Mai alt.96",
                                                  "Mailbox 12", "M\xC3\xA4rz 96", "M\xC3\xA4rz 95"}));
    EXPECT_EQ(dateien, (std::vector<std::string>{"Februar.96", "Januar.96", "Mai.alt.96",
                                                 "Mailbox.12", "M\xC3\xA4rz.96", "M\xE4rz.95"}));

    fs::remove_all(verzeichnis);
    EXPECT_TRUE(monatsdateienlisten(verzeichnis).empty());
}

TEST(Protokollansicht, LineTransform)
{
    struct Fall {
        const char* zeile;
        const char* ergebnis;
    } faelle[] = {
        {"Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt",
         "Datum(Ende)\tBeginn\tEnde\tDauer\tKosten\tGesamt"},
        {"05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  0.46  0.46",
         "05.M\xE4r.1996\t10:00:00\t10:05:30\t00:05:30\t0.46\t0.46"},
        {"05.M\xE4r.1996  10:00:00  10:05:30  00:05:30   1.2  1.66   MODEM  Oma  (030 1234)",
         "05.M\xE4r.1996\t10:00:00\t10:05:30\t00:05:30\t1.2\t1.66\tMODEM Oma (030 1234)"},
        {"  a     b ", "\ta\tb\t"},
        {"a b c d e f g h", "a\tb\tc\td\te\tf\tg h"},
        {"a\t b", "a\t\tb"},
        {"", ""},
        {"      ", "\t"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(zeileumformen(f.zeile), f.ergebnis) << f.zeile;

    // However long, a run of blanks gives one tab.
    std::string lang = "a" + std::string(100000, ' ') + "b" + std::string(100000, ' ');
    EXPECT_EQ(zeileumformen(lang), "a\tb\t");
}

TEST(Protokollansicht, MonthText)
{
    EXPECT_EQ(monatstext(3, 1996), "M\xC3\xA4rz 96");
    EXPECT_EQ(monatstext(1, 2000), "Januar 00");
    EXPECT_EQ(monatstext(12, 2005), "Dezember 05");
}
