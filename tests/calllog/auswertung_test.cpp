#include "calllog/auswertung.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Two months of 1996 with "unb." lines, MODEM lines, an entry with blanks, a call
// without entry and a damaged line.
const char* const januar =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "10.Jan.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  Tante   Erna (0221 12345)\r\n"
    "11.Jan.1996  10:00:00  10:01:30  00:01:30  unb.  0.46  Tante   Erna (0221 12345)\r\n"
    "12.Jan.1996  20:00:00  20:10:00  00:10:00  1.04  1.50   MODEM  Tante   Erna (0221 12345)\r\n";
const char* const februar =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "01.Feb.1996  08:00:00  08:02:00  00:02:00  0.50  0.50\r\n"
    "02.Feb.1996  kaputt\r\n"
    "09.Feb.1996  12:00:00  12:01:00  00:01:00  9.00  9.50  Tante   Erna (0221 12345)\r\n";

std::vector<Tmonatsinhalt> jahr96()
{
    return {{1, monatsdatenlesen(januar)}, {2, monatsdatenlesen(februar)}};
}

}  // namespace

TEST(Auswertung, PerMonthAndPerNumber)
{
    const Tjahresauswertung w = jahrauswerten(1996, jahr96(), {2026, 12, 22, 12, 0, 0, 0});
    EXPECT_EQ(w.jahr, 1996);
    EXPECT_EQ(w.monate[0], (Tsumme{3, 300 + 90 + 600, Tbetrag::pfennig(46 + 104), 1}));
    EXPECT_EQ(w.monate[1], (Tsumme{2, 180, Tbetrag::pfennig(950), 0}));
    EXPECT_EQ(w.monate[2], Tsumme{});
    EXPECT_EQ(w.gesamt.anrufe, 5);
    EXPECT_EQ(w.gesamt.sekunden, 1170);
    EXPECT_EQ(w.gesamt.kosten, Tbetrag::pfennig(1100));
    EXPECT_EQ(w.gesamt.unbekannt, 1);
    EXPECT_EQ(w.nichtlesbar, 1);
    EXPECT_FALSE(w.laufend);

    // Most expensive first; one number for an entry however its calls were started, the
    // calls the watch started counted within it.
    ASSERT_EQ(w.nummern.size(), 2u);
    EXPECT_EQ(w.nummern[0].eintrag, "Tante   Erna (0221 12345)");
    EXPECT_EQ(w.nummern[0].summe, (Tsumme{4, 300 + 90 + 600 + 60, Tbetrag::pfennig(1050), 1}));
    EXPECT_EQ(w.nummern[0].modem, (Tsumme{1, 600, Tbetrag::pfennig(104), 0}));
    EXPECT_DOUBLE_EQ(w.nummern[0].anteil, 10.50 / 11.0);
    EXPECT_EQ(w.nummern[1].eintrag, "ohne Eintrag");
    EXPECT_EQ(w.nummern[1].modem, Tsumme{});
    EXPECT_DOUBLE_EQ(w.nummern[1].anteil, 0.50 / 11.0);
}

TEST(Auswertung, RunningMonthAndItsEstimate)
{
    // 10 February 1996, 12:00: 9.5 of the 29 days are gone, 9.50 DM so far.
    const Tjahresauswertung w = jahrauswerten(1996, jahr96(), {1996, 2, 10, 12, 0, 0, 0});
    EXPECT_TRUE(w.laufend);
    EXPECT_EQ(w.laufendermonat, 2);
    EXPECT_EQ(w.bisher, Tbetrag::pfennig(950));
    EXPECT_EQ(w.hochrechnung, Tbetrag::pfennig(2900));

    struct Fall {
        double bisher;
        Tzeitpunkt jetzt;
        double erwartet;
    } faelle[] = {
        {3.10, {1996, 3, 16, 12, 0, 0, 0}, 6.20},   // half of March's 31 days
        {2.00, {1996, 4, 1, 0, 30, 0, 0}, 2.00},    // within the first hour: no pace yet
        {2.00, {1996, 4, 30, 23, 59, 59, 99}, 2.00 * 30 * 86400 / (30 * 86400 - 0.01)},
        {0.00, {1996, 4, 20, 0, 0, 0, 0}, 0.00},
    };
    for (const Fall& f : faelle)
        EXPECT_NEAR(hochrechnen(f.bisher, f.jetzt), f.erwartet, 1e-9) << f.jetzt.monat << "/" << f.jetzt.tag;
}

TEST(Auswertung, LimitCrossedOncePerCrossing)
{
    // The month's totals after each stop, against a limit of 10 DM.
    auto dm = [](double wert) { return Tbetrag::ausdm(wert); };
    auto ueber = [&](double vorher, double nachher, double grenze) {
        return grenzeueberschritten(dm(vorher), dm(nachher), dm(grenze));
    };
    const double gesamt[] = {0, 4.0, 9.99, 10.0, 10.12, 11.0, 11.5};
    int meldungen = 0;
    for (size_t i = 1; i < std::size(gesamt); ++i)
        meldungen += ueber(gesamt[i - 1], gesamt[i], 10.0);
    EXPECT_EQ(meldungen, 1);
    EXPECT_TRUE(ueber(10.0, 10.12, 10.0));
    EXPECT_FALSE(ueber(9.0, 9.99, 10.0));
    EXPECT_TRUE(ueber(0, 25.0, 10.0));   // one expensive call
    EXPECT_FALSE(ueber(0, 25.0, 0));     // no limit
    EXPECT_FALSE(ueber(0, 25.0, -1));
    // A new month starts from 0 again, so the next crossing is told again.
    EXPECT_TRUE(ueber(0, 12.0, 10.0));
}

#include <fstream>

#include "calllog/protokoll.h"
#include "testhilfen.h"

namespace {

using Jahrlesen = Verzeichnistest;

// A month that cannot be read is named, not left out of the year without a word.
TEST_F(Jahrlesen, TheMonthsOfAYearOldestFirstAndTheOnesNotRead)
{
    const std::string kopf = std::string(protokollkopf) + "\r\n";
    std::ofstream(verzeichnis / "Januar.96", std::ios::binary)
        << kopf << "05.Jan.1996  10:00:00  10:05:30  00:05:30  0.36  0.36\r\n";
    std::ofstream(verzeichnis / "M\xC3\xA4rz.96", std::ios::binary)
        << kopf << "05.M\xE4r.1996  10:00:00  10:01:00  00:01:00  0.12  0.12\r\n";
    std::filesystem::create_directory(verzeichnis / "Mai.96");  // no file: cannot be read
    std::ofstream(verzeichnis / "Juni.95", std::ios::binary) << kopf;

    const Tjahreslesung j = jahrlesen(monatelisten(verzeichnis, 1996), 1996);
    ASSERT_EQ(j.monate.size(), 2u);
    EXPECT_EQ(j.monate[0].monat, 1);
    EXPECT_EQ(j.monate[1].monat, 3);
    ASSERT_EQ(j.nichtgelesen.size(), 1u);
    EXPECT_EQ(j.nichtgelesen[0].filename(), "Mai.96");
    const std::vector<Tanruf> anrufe = alleanrufe(j);
    ASSERT_EQ(anrufe.size(), 2u);
    EXPECT_EQ(anrufe[0].kosten, Tbetrag::pfennig(36));

    // The analysis reads the same months one after the other.
    std::vector<std::filesystem::path> nichtgelesen;
    const Tjahresauswertung w = jahrauswerten(1996, monatelisten(verzeichnis, 1996), {1996, 12, 1, 0, 0, 0, 0}, nichtgelesen);
    EXPECT_EQ(w.monate[0].kosten, Tbetrag::pfennig(36));
    EXPECT_EQ(w.monate[2].kosten, Tbetrag::pfennig(12));
    EXPECT_EQ(w.gesamt.anrufe, 2);
    ASSERT_EQ(nichtgelesen.size(), 1u);
    EXPECT_EQ(nichtgelesen[0].filename(), "Mai.96");
}

// A large year read in pieces, told as it goes and stoppable: the result is the one of
// the months read whole.
TEST_F(Jahrlesen, ALargeYearInPiecesToldAsItGoesAndStoppable)
{
    const std::string kopf = std::string(protokollkopf) + "\r\n";
    const std::pair<const char*, const char*> dateien[] = {
        {"Januar.96", "Jan"}, {"Februar.96", "Feb"}, {"M\xC3\xA4rz.96", "M\xE4r"}};
    for (const auto& [name, monat] : dateien) {
        std::ofstream datei(verzeichnis / name, std::ios::binary);
        datei << kopf;
        // About 2.5 MB: more than two pieces, lines of many entries, damaged lines between.
        for (int i = 0; i < 40000; ++i) {
            datei << (10 + i % 18) << "." << monat << ".1996  10:00:00  10:0" << i % 10 << ":00  00:0" << i % 10
                  << ":00  " << (i % 7 == 0 ? std::string("unb.") : "0." + std::to_string(10 + i % 90)) << "  1.00"
                  << (i % 3 == 0 ? "   MODEM" : "") << "  Eintrag " << i % 97 << "\r\n";
            if (i % 5000 == 0)
                datei << "kaputt\r\n";
        }
    }
    const std::vector<Tmonat> monate = monatelisten(verzeichnis, 1996);
    const Tzeitpunkt jetzt{1996, 3, 20, 12, 0, 0, 0};
    const Tjahresauswertung ganz = jahrauswerten(1996, jahrlesen(monate, 1996).monate, jetzt);
    ASSERT_EQ(ganz.gesamt.anrufe, 120000);

    std::vector<int> schritte;
    std::vector<std::filesystem::path> nichtgelesen;
    const auto stueckweise = jahrauswerten(1996, monate, jetzt, nichtgelesen, [&](int promille) {
        schritte.push_back(promille);
        return true;
    });
    ASSERT_TRUE(stueckweise);
    EXPECT_TRUE(*stueckweise == ganz);
    EXPECT_TRUE(nichtgelesen.empty());
    ASSERT_GT(schritte.size(), 6u) << "three months of more than two pieces each";
    EXPECT_EQ(schritte.front(), 0);
    EXPECT_EQ(schritte.back(), 1000);
    EXPECT_TRUE(std::is_sorted(schritte.begin(), schritte.end()));

    // Stopped at the first piece: nothing, and nothing more is read.
    int gefragt = 0;
    const auto gestoppt = jahrauswerten(1996, monate, jetzt, nichtgelesen, [&](int promille) {
        ++gefragt;
        return promille == 0;
    });
    EXPECT_FALSE(gestoppt);
    EXPECT_EQ(gefragt, 2);
}

}  // namespace
