#include "calllog/protokoll.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "testhilfen.h"
#include "util/zeittext.h"

namespace fs = std::filesystem;

namespace {

const std::string maerz = "M\xC3\xA4rz.96";  // the file name as it lies on disk

Tzeitpunkt zp(int tag, int monat, int jahr, int stunde, int minute, int sekunde,
             int hundertstel = 0)
{
    return Tzeitpunkt{jahr, monat, tag, stunde, minute, sekunde, hundertstel};
}

// An amount as the cost field shows it; none for the empty text.
std::optional<Tbetrag> betrag(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional(Tbetrag::ausdm(textzubetrag(text)));
}

// A call from start whose length the monotonic clock measured as from start to ende.
Tprotokolleintrag anruf(const Tzeitpunkt& start, const Tzeitpunkt& ende, const std::string& kosten,
                       bool modem = false, std::string eintrag = "")
{
    Tprotokolleintrag e;
    e.start = start;
    e.laenge = {static_cast<int64_t>(std::llround((zeitpunktzutage(ende) - zeitpunktzutage(start)) *
                                                  static_cast<double>(hundertstelprotag)))};
    e.kosten = betrag(kosten);
    e.modem = modem;
    e.eintrag = std::move(eintrag);
    return e;
}

std::string lesen(const fs::path& datei)
{
    std::ifstream in(datei, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> zeilen(const std::string& inhalt)
{
    std::vector<std::string> ergebnis;
    size_t pos = 0;
    while (pos < inhalt.size()) {
        size_t ende = inhalt.find("\r\n", pos);
        if (ende == std::string::npos) {
            ergebnis.push_back(inhalt.substr(pos) + "<no CR LF>");
            break;
        }
        ergebnis.push_back(inhalt.substr(pos, ende - pos));
        pos = ende + 2;
    }
    return ergebnis;
}

using Protokoll = Verzeichnistest;

}  // namespace

TEST(Tmonatsdatei, NameAndHeading)
{
    EXPECT_EQ(monatsdatei(zp(5, 3, 1996, 10, 0, 0)), maerz);
    EXPECT_EQ(monatsdatei(zp(1, 1, 2000, 0, 0, 0)), "Januar.00");
    EXPECT_EQ(monatsdatei(zp(31, 12, 2009, 23, 59, 59)), "Dezember.09");
    EXPECT_EQ(std::string(protokollkopf),
              "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt");
    EXPECT_EQ(std::string(protokollkopf).size(), 57u);
}

TEST_F(Protokoll, FirstCallCreatesFileWithHeadingAndFixedColumns)
{
    auto r = protokollschreiben(
        verzeichnis, anruf(zp(5, 3, 1996, 10, 0, 0), zp(5, 3, 1996, 10, 5, 30), "0.46"));
    EXPECT_TRUE(r.ergebnis);
    EXPECT_EQ(r.ergebnis.grund(), "");
    EXPECT_EQ(r.datei, verzeichnis / maerz);

    const std::string zeile = "05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  0.46  0.46";
    EXPECT_EQ(lesen(verzeichnis / maerz), std::string(protokollkopf) + "\r\n" + zeile + "\r\n");
    // Characters 14, 24, 34 and 44 counted from 1.
    EXPECT_EQ(zeile.substr(13, 8), "10:00:00");
    EXPECT_EQ(zeile.substr(23, 8), "10:05:30");
    EXPECT_EQ(zeile.substr(33, 8), "00:05:30");
    EXPECT_EQ(zeile.substr(43, 4), "0.46");
    EXPECT_EQ(std::string(protokollkopf).substr(43, 6), "Kosten");
}

TEST_F(Protokoll, RunningTotalAndUnknownCost)
{
    Tzeitpunkt s = zp(5, 3, 1996, 10, 0, 0), e = zp(5, 3, 1996, 10, 1, 0);
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(s, e, "0.46")).ergebnis);
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(s, e, "")).ergebnis);
    ASSERT_TRUE(protokollschreiben(verzeichnis, anruf(s, e, "12,--")).ergebnis);
    auto z = zeilen(lesen(verzeichnis / maerz));
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[1].substr(43), "0.46  0.46");
    EXPECT_EQ(z[2].substr(43), "unb.  0.46");
    // An amount is written with its two decimals.
    EXPECT_EQ(z[3].substr(43), "12.00  12.46");
}

TEST(Eintragszeile, EndOfLine)
{
    struct Fall {
        const char* kosten;
        bool modem;
        const char* eintrag;
        double vorsumme;
        const char* ende;  // from the cost column on
    } faelle[] = {
        {"0.46", false, "Oma (0301234)", 1.0, "0.46  1.46  Oma (0301234)"},
        {"0.46", false, "0301234", 0, "0.46  0.46  0301234"},
        {"0.46", false, "", 0, "0.46  0.46"},
        {"0.46", true, "", 0, "0.46  0.46   MODEM"},
        {"0.46", true, "Oma (0301234)", 0, "0.46  0.46   MODEM  Oma (0301234)"},
        {"1.2", false, "", 0, "1.20  1.20"},
        {"123.45", false, "", 1000.004, "123.45  1123.45"},
        {"", false, "", 2.5, "unb.  2.50"},
        // An entry stays one line: control characters become blanks.
        {"0.12", false, "Oma\r\n(030\t1234)\x7F", 0, "0.12  0.12  Oma  (030 1234) "},
    };
    for (const Fall& f : faelle) {
        auto e = anruf(zp(5, 3, 1996, 10, 0, 0), zp(5, 3, 1996, 10, 1, 0), f.kosten, f.modem,
                       f.eintrag);
        std::string zeile = anrufzeile(protokollsatz(e, Tbetrag::ausdm(f.vorsumme)));
        EXPECT_EQ(zeile.substr(0, 43), "05.M\xE4r.1996  10:00:00  10:01:00  00:01:00  ");
        EXPECT_EQ(zeile.substr(43), f.ende) << f.eintrag;
    }
}

TEST(Eintragszeile, Duration)
{
    struct Fall {
        Tzeitpunkt start, ende;
        const char* dauer;
    } faelle[] = {
        {zp(5, 3, 1996, 9, 0, 0), zp(6, 3, 1996, 10, 1, 0), "01:01:00"},          // 25 h 1 min
        {zp(5, 3, 1996, 10, 0, 0, 99), zp(5, 3, 1996, 10, 0, 5, 98), "00:00:05"},  // 4.99 s
        {zp(5, 3, 1996, 10, 0, 0, 51), zp(5, 3, 1996, 10, 0, 1, 0), "00:00:00"},   // 0.49 s
        {zp(5, 3, 1996, 10, 0, 0, 50), zp(5, 3, 1996, 10, 0, 1, 0), "00:00:01"},   // 0.50 s
        {zp(5, 3, 1996, 10, 0, 0), zp(5, 3, 1996, 10, 0, 0), "00:00:00"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(anrufzeile(protokollsatz(anruf(f.start, f.ende, "0.12"), {})).substr(33, 8), f.dauer)
            << f.ende.stunde << ":" << f.ende.minute;

    // Whole seconds must not lose one to the binary error of the day fractions.
    for (int stunde = 0; stunde < 24; ++stunde)
        for (int h = 0; h < 100; ++h) {
            auto e = anruf(zp(5, 3, 1996, stunde, 17, 3, h), zp(5, 3, 1996, stunde, 17, 8, h), "");
            ASSERT_EQ(anrufzeile(protokollsatz(e, {})).substr(33, 8), "00:00:05") << stunde << " " << h;
        }
}

// Begin, end and duration come from one pair of whole seconds, so the logged duration
// is always the end less the begin, over midnight too.
TEST(Eintragszeile, DurationIsEndLessBegin)
{
    struct Fall {
        Tzeitpunkt start;
        int64_t laenge;       // hundredths
        const char* spalten;  // begin, end, duration
    } faelle[] = {
        {zp(5, 3, 1996, 7, 46, 12, 60), 8040, "07:46:12  07:47:32  00:01:20"},
        {zp(5, 3, 1996, 8, 0, 47, 70), 460, "08:00:47  08:00:52  00:00:05"},
        {zp(5, 3, 1996, 8, 0, 47, 10), 449, "08:00:47  08:00:51  00:00:04"},
        {zp(5, 3, 1996, 23, 59, 59, 99), 1, "23:59:59  23:59:59  00:00:00"},
        {zp(5, 3, 1996, 23, 59, 30, 40), 4060, "23:59:30  00:00:11  00:00:41"},
    };
    for (const Fall& f : faelle) {
        Tprotokolleintrag e;
        e.start = f.start;
        e.laenge = {f.laenge};
        e.kosten = Tbetrag{1200};
        const std::string zeile = anrufzeile(protokollsatz(e, {}));
        EXPECT_EQ(zeile.substr(13, 28), f.spalten) << f.laenge;
        Tanruf a;
        ASSERT_TRUE(anruflesen(zeile, a));
        EXPECT_EQ(((a.ende - a.beginn) % 86400 + 86400) % 86400, a.dauer) << zeile;
    }
    // The call over midnight goes into the file of the day and month it ended.
    Tprotokolleintrag ueber;
    ueber.start = zp(31, 3, 1996, 23, 59, 30, 40);
    ueber.laenge = {4060};
    EXPECT_EQ(monatsdatei(protokollende(ueber)), "April.96");
    EXPECT_EQ(anrufzeile(protokollsatz(ueber, {})).substr(0, 11), "01.Apr.1996");
}

TEST_F(Protokoll, CallOverMidnightAndNewMonth)
{
    // 23 calls in March, then one that began on 31 March and was stopped on 1 April.
    for (int i = 0; i < 23; ++i) {
        auto e = anruf(zp(3 + i, 3, 1996, 12, 0, 0), zp(3 + i, 3, 1996, 12, 1, 0), "0.12");
        ASSERT_TRUE(protokollschreiben(verzeichnis, e).ergebnis);
    }
    std::string maerzvorher = lesen(verzeichnis / maerz);
    EXPECT_EQ(zeilen(maerzvorher).back().substr(43), "0.12  2.76");

    auto r = protokollschreiben(
        verzeichnis, anruf(zp(31, 3, 1996, 23, 50, 0), zp(1, 4, 1996, 0, 10, 0), "0.92"));
    ASSERT_TRUE(r.ergebnis);
    EXPECT_EQ(r.datei, verzeichnis / "April.96");
    EXPECT_EQ(lesen(verzeichnis / "April.96"),
              std::string(protokollkopf) +
                  "\r\n01.Apr.1996  23:50:00  00:10:00  00:20:00  0.92  0.92\r\n");
    EXPECT_EQ(lesen(verzeichnis / maerz), maerzvorher);
}

TEST(Vorsumme, LastLineHoldingATotal)
{
    const std::string kopf = std::string(protokollkopf) + "\r\n";
    const std::string zeile = "05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  0.46  12.57";
    struct Fall {
        std::string inhalt;
        double summe;
    } faelle[] = {
        {"", 0},
        {kopf, 0},
        {kopf + zeile + "\r\n", 12.57},
        {kopf + zeile, 12.57},  // no line end after the last line
        {kopf + zeile + "\n", 12.57},
        {kopf + zeile + "  Preis 1.50\r\n", 12.57},
        {kopf + zeile + "  Nr.12\r\n", 12.57},
        {kopf + zeile + "   MODEM  Hans (089 1234)\r\n", 12.57},
        {kopf + zeile + "\r\n\r\n   \r\n", 12.57},                  // empty lines after it
        {kopf + zeile + "\r\n05.M\xE4r.1996  11:0", 12.57},         // a line cut short
        {kopf + zeile + "\r\n" + zeile.substr(0, 43) + "unb.  13.03\r\n", 13.03},
        // Read as the viewer reads them, a comma or one decimal in a hand-edited total too.
        {kopf + "05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  0.46  12,57\r\n", 12.57},
        {kopf + "05.M\xE4r.1996  10:00:00  10:05:30  00:05:30  0.46  12.5\r\n", 12.5},
        {"Preis 1.50\r\n", 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(vorsummeausinhalt(f.inhalt), Tbetrag::ausdm(f.summe)) << f.inhalt;

    EXPECT_EQ(vorsummelesen(zeile + "  Preis 1.50"), Tbetrag::pfennig(1257));
    EXPECT_EQ(vorsummelesen(protokollkopf), Tbetrag{});
    EXPECT_EQ(vorsummelesen("Preis 1.50"), Tbetrag{});
}

TEST_F(Protokoll, RemarkWithAmountNoLongerReplacesTheTotal)
{
    fs::copy_file(fs::path(KOSTO_FIXTURES) / "calllog/preis_bemerkung.96", verzeichnis / maerz);
    auto r = protokollschreiben(
        verzeichnis, anruf(zp(6, 3, 1996, 8, 0, 0), zp(6, 3, 1996, 8, 1, 0), "0.12"));
    ASSERT_TRUE(r.ergebnis);
    auto z = zeilen(lesen(verzeichnis / maerz));
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[3].substr(43), "0.46  1.54  Preis 1.50");
    EXPECT_EQ(z[4], "06.M\xE4r.1996  08:00:00  08:01:00  00:01:00  0.12  1.66");
}

TEST_F(Protokoll, FileThatCannotBeAppendedToIsLeftAlone)
{
    auto e = anruf(zp(5, 3, 1996, 10, 0, 0), zp(5, 3, 1996, 10, 1, 0), "0.12");

    // A directory where the month file should be: open for writing fails even for root.
    fs::create_directory(verzeichnis / maerz);
    std::ofstream(verzeichnis / maerz / "inhalt") << "bleibt";
    auto r = protokollschreiben(verzeichnis, e);
    EXPECT_FALSE(r.ergebnis);
    EXPECT_EQ(r.ergebnis.grund(), "Ist ein Verzeichnis");
    EXPECT_EQ(r.datei, verzeichnis / maerz);
    EXPECT_TRUE(fs::is_directory(verzeichnis / maerz));
    EXPECT_EQ(lesen(verzeichnis / maerz / "inhalt"), "bleibt");

    // A directory that is not there: nothing is created, the entry is reported lost.
    r = protokollschreiben(verzeichnis / "fehlt", e);
    EXPECT_FALSE(r.ergebnis);
    EXPECT_EQ(r.ergebnis.grund(), "Datei oder Verzeichnis nicht gefunden");
    EXPECT_FALSE(fs::exists(verzeichnis / "fehlt"));
}

TEST_F(Protokoll, ReadOnlyMonthFileKeepsItsBytes)
{
    fs::copy_file(fs::path(KOSTO_FIXTURES) / "calllog/preis_bemerkung.96",
                  verzeichnis / "April.96");
    const std::string vorher = lesen(verzeichnis / "April.96");
    ASSERT_EQ(chmod((verzeichnis / "April.96").c_str(), 0444), 0);
    ASSERT_EQ(chmod(verzeichnis.c_str(), 0755), 0);

    // Root may write any file: the write runs in a child that gives up root first.
    pid_t kind = fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        auto r = protokollschreiben(
            verzeichnis, anruf(zp(2, 4, 1996, 10, 0, 0), zp(2, 4, 1996, 10, 1, 0), "0.12"));
        _exit(!r.ergebnis && r.ergebnis.grund() == "Keine Berechtigung" && r.datei == verzeichnis / "April.96" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot leave root";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lesen(verzeichnis / "April.96"), vorher);
}

#include "calllog/monatsdaten.h"
#include "calllog/protokollzeile.h"

// The MODEM mark stands three blanks after the total, an entry two: an entry that begins
// with a blank or a control character before "MODEM" is written so that it reads back as
// the entry, never as the mark.
TEST(Protokollzeile, AnEntryThatLooksLikeTheMarkStaysAnEntry)
{
    for (const std::string eintrag : {"\x16MODEM  Han", " MODEM", "\tMODEM x", "MODEM"}) {
        Tanruf a;
        a.jahr = 1996;
        a.monat = 3;
        a.tag = 4;
        a.beginn = 18 * 3600;
        a.ende = a.beginn + 60;
        a.dauer = 60;
        a.kostenbekannt = true;
        a.kosten = Tbetrag::pfennig(12);
        a.gesamt = Tbetrag::pfennig(12);
        a.eintrag = eintrag;
        Tanruf zurueck;
        ASSERT_TRUE(anruflesen(anrufzeile(a), zurueck)) << anrufzeile(a);
        EXPECT_FALSE(zurueck.modem) << anrufzeile(a);
        EXPECT_NE(zurueck.eintrag.find("MODEM"), std::string::npos) << anrufzeile(a);
        a.modem = true;
        ASSERT_TRUE(anruflesen(anrufzeile(a), zurueck));
        EXPECT_TRUE(zurueck.modem) << anrufzeile(a);
    }
}

namespace {

// The entry lines are Windows-1252 in the file and UTF-8 in the record: a month file with
// umlauts, the euro sign and typographic quotes reads and writes back byte for byte, and
// an entry written through the log holds its text in Windows-1252.
TEST_F(Protokoll, EntriesWithUmlautsReadAsUtf8AndWriteBackTheSameBytes)
{
    const std::string datei = std::string(protokollkopf) + "\r\n"
        "04.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  M\xFCller \xE4\xF6\xFC\xDF (089 1)\r\n"
        "05.M\xE4r.1996  09:00:00  09:01:00  00:01:00  0.12  0.58   MODEM  \x80 \x84Oma\x93 (030 2)\r\n";
    const Tmonatsdaten daten = monatsdatenlesen(datei);
    ASSERT_EQ(daten.anrufe.size(), 2u);
    EXPECT_EQ(daten.anrufe[0].eintrag, "M\xC3\xBCller \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F (089 1)");
    EXPECT_EQ(daten.anrufe[1].eintrag, "\xE2\x82\xAC \xE2\x80\x9EOma\xE2\x80\x9C (030 2)");
    std::string zurueck = std::string(protokollkopf) + "\r\n";
    for (const Tanruf& a : daten.anrufe)
        zurueck += anrufzeile(a) + "\r\n";
    EXPECT_EQ(zurueck, datei);

    // Written by the log: the file holds Windows-1252, the result the line as it reads back;
    // a character that Windows-1252 lacks is a '?' in both.
    const Tprotokollergebnis r = protokollschreiben(
        verzeichnis, anruf(zp(5, 3, 1996, 10, 0, 0), zp(5, 3, 1996, 10, 1, 0), "0.12", false,
                           "Gr\xC3\xBC\xC3\x9F" "e \xC4\x80 (040 3)"));
    ASSERT_TRUE(r.ergebnis);
    EXPECT_EQ(zeilen(lesen(verzeichnis / maerz)).at(1),
              "05.M\xE4r.1996  10:00:00  10:01:00  00:01:00  0.12  0.12  Gr\xFC\xDF" "e ? (040 3)");
    EXPECT_EQ(r.zeile, "05.M\xC3\xA4r.1996  10:00:00  10:01:00  00:01:00  0.12  0.12  Gr\xC3\xBC\xC3\x9F" "e ? (040 3)");
}

}  // namespace
