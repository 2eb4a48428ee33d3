/*
 * Checks how month files are found, read and taken apart into calls. monatelisten picks the files
 * of a directory by name, with monatsdateimonat and monatsdateijahr covering the rules for month
 * and year; monatsdateilesen fetches the bytes, monatsdatenlesen splits them into lines, and
 * anruflesen decides on a single line. The tests take these steps one by one. Those that need
 * files make their own temporary directory, so no test depends on another.
 */
#include "calllog/monatsdaten.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A month as earlier versions wrote it: "unb." costs, the MODEM mark, an entry with
// inner blanks, an empty line and a damaged line.
const std::string maerz =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "04.M\xE4r.1996  09:12:03  09:14:40  00:02:37  0.12  0.12\r\n"
    "04.M\xE4r.1996  18:30:00  18:52:10  00:22:10  0.96  1.08   MODEM  Hans (089 1234)\r\n"
    "\r\n"
    "05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  unb.  1.08  Tante   Erna (0221 12345)\r\n"
    "05.M\xE4r.1996  10:0#:00  kaputt\r\n"
    "06.M\xE4r.1996  23:59:00  00:01:00  00:02:00  0.24  1.32   MODEM\n";

}  // namespace

TEST(Monatsdaten, ReadsEntriesAndCountsDamagedLines)
{
    const Tmonatsdaten d = monatsdatenlesen(maerz);
    ASSERT_EQ(d.anrufe.size(), 4u);
    // Just the line with "10:0#:00" counts; the heading and the empty line are passed over without
    // being reported.
    EXPECT_EQ(d.nichtlesbar, 1);
    EXPECT_EQ(nichtlesbartext(d.nichtlesbar), "1 Zeile nicht lesbar");
    EXPECT_EQ(nichtlesbartext(3), "3 Zeilen nicht lesbar");
    EXPECT_EQ(nichtlesbartext(0), "");

    const Tanruf& a = d.anrufe[0];
    EXPECT_EQ(a.tag, 4);
    EXPECT_EQ(a.monat, 3);
    EXPECT_EQ(a.jahr, 1996);
    EXPECT_EQ(a.beginn, 9 * 3600 + 12 * 60 + 3);
    EXPECT_EQ(a.ende, 9 * 3600 + 14 * 60 + 40);
    EXPECT_EQ(a.dauer, 157);
    EXPECT_TRUE(a.kostenbekannt);
    EXPECT_EQ(a.kosten, Tbetrag::pfennig(12));
    EXPECT_EQ(a.gesamt, Tbetrag::pfennig(12));
    EXPECT_FALSE(a.modem);
    EXPECT_EQ(a.eintrag, "");

    EXPECT_TRUE(d.anrufe[1].modem);
    EXPECT_EQ(d.anrufe[1].eintrag, "Hans (089 1234)");
    EXPECT_FALSE(d.anrufe[2].kostenbekannt);
    // An unknown cost leaves the amount at zero, so kostenbekannt is what tells it from a call
    // that cost nothing.
    EXPECT_EQ(d.anrufe[2].kosten, Tbetrag{});
    EXPECT_EQ(d.anrufe[2].eintrag, "Tante   Erna (0221 12345)");
    // This last line ends in a bare LF and reads like those with CR LF.
    EXPECT_TRUE(d.anrufe[3].modem);
    EXPECT_EQ(d.anrufe[3].eintrag, "");
    // Begun before midnight: the start lies on the day before the logged date.
    EXPECT_EQ(anrufstarttag(d.anrufe[3]), datumzutagnummer(5, 3, 1996));
    // Here begin 33123 is below end 33280, so the logged day stands. The call above has begin
    // 86340 and end 60, which moves its start back a day.
    EXPECT_EQ(anrufstarttag(d.anrufe[0]), datumzutagnummer(4, 3, 1996));
}

TEST(Monatsdaten, WhichLinesRead)
{
    // Month names match in either case for ASCII letters, but \xC4 does not stand for \xE4. The
    // day must exist in the calendar, the year needs four digits, and both amounts must be there,
    // with comma or point, one decimal or a minus sign. An empty line gives false as well, so a
    // caller that counts damage has to sort it out itself.
    struct Fall {
        const char* zeile;
        bool lesbar;
    } faelle[] = {
        {"05.Mar.1996  10:00:00  10:05:30  00:05:30  0.46  0.46", false},  // no such month
        {"05.M\xC4R.1996  10:00:00  10:05:30  00:05:30  0.46  0.46", false},
        {"05.mAI.1996  10:00:00  10:05:30  00:05:30  0.46  0.46", true},
        {"05.05.1996  10:00:00  10:05:30  00:05:30  0,46  0,46", true},
        {"31.Feb.1996  10:00:00  10:05:30  00:05:30  0.46  0.46", false},
        {"05.Mai.96  10:00:00  10:05:30  00:05:30  0.46  0.46", false},
        {"05.Mai.1996  24:00:00  10:05:30  00:05:30  0.46  0.46", false},
        {"05.Mai.1996  10:00:00  10:05:30  00:05:30  0.46", false},
        {"05.Mai.1996  10:00:00  10:05:30  00:05:30  abc  0.46", false},
        {"05.Mai.1996  10:00:00  10:05:30  00:05:30  0.46  1.2.3", false},
        {"05.Mai.1996  10:00:00  10:05:30  00:05:30   1.2  1.66", true},
        {"05.Mai.1996  10:00:00  10:05:30  00:05:30  -0.5  -0.5", true},
        {"", false},
    };
    for (const Fall& f : faelle) {
        Tanruf a;
        EXPECT_EQ(anruflesen(f.zeile, a), f.lesbar) << f.zeile;
    }
}

TEST(Monatsdaten, EntryAfterTheMark)
{
    // The mark needs three blanks before it and must be a whole word; otherwise the text is the
    // entry. Blanks around the entry are trimmed, those inside it stay.
    struct Fall {
        const char* rest;
        bool modem;
        const char* eintrag;
    } faelle[] = {
        {"", false, ""},
        {"   MODEM", true, ""},
        {"   MODEM  Oma  (030 1234)", true, "Oma  (030 1234)"},
        {"  MODEM", false, "MODEM"},  // two blanks: an entry named so
        {"   MODEMS", false, "MODEMS"},
        {"  Preis 1.50  ", false, "Preis 1.50"},
    };
    for (const Fall& f : faelle) {
        Tanruf a;
        ASSERT_TRUE(anruflesen(std::string("05.Mai.1996  10:00:00  10:05:30  00:05:30  0.46  0.46") +
                                   f.rest,
                               a))
            << f.rest;
        EXPECT_EQ(a.modem, f.modem) << f.rest;
        EXPECT_EQ(a.eintrag, f.eintrag) << f.rest;
    }
}

TEST(Monatsdaten, LongAndJunkInputStaysLinear)
{
    // One 5 MB line and a run of line ends; read at once, each counted once.
    std::string junk(5 << 20, 'x');
    // This makes four lines: the long one, two empty ones and two control characters without a
    // line end. The first and the last count as damaged, hence 2. Time is not asserted, so a slow
    // scan would show just in how long the test runs.
    junk += "\n\n\n\x01\x02";
    const Tmonatsdaten d = monatsdatenlesen(junk);
    EXPECT_TRUE(d.anrufe.empty());
    EXPECT_EQ(d.nichtlesbar, 2);
}

TEST(Monatsdaten, TwoDigitYearsTakeTheLatestCenturyNotAfterNow)
{
    // The current year itself still counts: 26 in 2026 is 2026, while 27 would be 2027 and falls
    // back to 1927. A number above 99 passes through unchanged.
    struct Fall {
        int zweistellig, jetzt, jahr;
    } faelle[] = {
        {96, 1996, 1996}, {26, 2026, 2026}, {96, 2026, 1996}, {27, 2026, 1927},
        {0, 2000, 2000},  {99, 2000, 1999}, {12, 1996, 1912}, {123, 2026, 123},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(monatsdateijahr(f.zweistellig, f.jetzt), f.jahr) << f.zweistellig << " in " << f.jetzt;

    int monat = 0, jahr = 0;
    ASSERT_TRUE(monatsdateimonat("Dezember.26", 2026, monat, jahr));
    EXPECT_EQ(monat, 12);
    EXPECT_EQ(jahr, 2026);
    ASSERT_TRUE(monatsdateimonat("JUNI.95", 2026, monat, jahr));
    EXPECT_EQ(monat, 6);
    // A name that merely begins with a month is accepted, so "Mailbox" counts as Mai.
    ASSERT_TRUE(monatsdateimonat("Mailbox.12", 2026, monat, jahr));
    EXPECT_EQ(monat, 5);
    EXPECT_EQ(jahr, 2012);
    EXPECT_FALSE(monatsdateimonat("Notizen.96", 2026, monat, jahr));
}

TEST(Monatsdaten, MonthsInCalendarOrderNewestFirst)
{
    // mkdtemp writes the real name over the six X in this buffer, so the path may be taken from it
    // only afterwards.
    std::string muster = ::testing::TempDir() + "monateXXXXXX";
    ASSERT_NE(mkdtemp(muster.data()), nullptr);
    const fs::path verzeichnis = muster;
    // Februar.97 and FEBRUAR.97 are two files only where the file system tells case apart;
    // elsewhere the expected list would not come out.
    for (const char* name : {"Januar.96", "Dezember.95", "Februar.97", "M\xC3\xA4rz.96",
                             "Dezember.26", "FEBRUAR.97", "Notizen.96", "Mai.alt.96"})
        std::ofstream(verzeichnis / name) << "x";

    std::vector<std::string> anzeigen;
    const auto monate = monatelisten(verzeichnis, 2026);
    for (const Tmonat& m : monate)
        anzeigen.push_back(m.anzeige);
    // Sorted by year, then month, both falling; the two February files of 1997 share both, and the
    // capitals come first. "Mai.alt.96" shows that the year is taken after the last dot and that
    // the dot before it becomes a blank.
    EXPECT_EQ(anzeigen, (std::vector<std::string>{"Dezember 2026", "FEBRUAR 1997", "Februar 1997",
                                                  "Mai alt 1996", "M\xC3\xA4rz 1996", "Januar 1996",
                                                  "Dezember 1995"}));
    EXPECT_EQ(monate[0].datei.filename(), "Dezember.26");
    EXPECT_EQ(monate[4].monat, 3);
    // Each year appears once, though 1997 has two files and 1996 three.
    EXPECT_EQ(jahremitmonaten(monate), (std::vector<int>{2026, 1997, 1996, 1995}));
    fs::remove_all(verzeichnis);
}

TEST(Monatsdaten, FileReaderRefusesWhatIsNoRegularFileOrTooBig)
{
    std::string muster = ::testing::TempDir() + "lesenXXXXXX";
    ASSERT_NE(mkdtemp(muster.data()), nullptr);
    const fs::path verzeichnis = muster;
    std::ofstream(verzeichnis / "Mai.96", std::ios::binary) << maerz;
    Twert<std::string> l = monatsdateilesen(verzeichnis / "Mai.96");
    EXPECT_TRUE(l);
    EXPECT_EQ(*l, maerz);

    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
    // refuse it would hang here instead of failing.
    ASSERT_EQ(mkfifo((verzeichnis / "Juni.96").c_str(), 0600), 0);
    l = monatsdateilesen(verzeichnis / "Juni.96");
    EXPECT_FALSE(l);
    EXPECT_FALSE(zugross(l.ergebnis()));

    std::ofstream(verzeichnis / "Juli.96").close();
    // Growing the empty file sets its size one byte past the limit without writing that much data.
    fs::resize_file(verzeichnis / "Juli.96", monatsdateigrenze + 1);
    l = monatsdateilesen(verzeichnis / "Juli.96");
    EXPECT_FALSE(l);
    EXPECT_TRUE(zugross(l.ergebnis()));
    // The value can be looked at after a failure too and holds no part of the file.
    EXPECT_TRUE(l->empty());
    fs::remove_all(verzeichnis);
}
