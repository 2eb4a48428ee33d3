#include "calllog/protokolltabelle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A month with "unb.", a MODEM call without entry, a damaged line, an entry with inner
// blanks and one with an umlaut (Windows-1252).
const std::string maerz =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "04.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.46  Tante   Erna (0221 12345)\r\n"
    "05.M\xE4r.1996  09:00:00  09:01:00  00:01:00  0,12  0.58   MODEM\r\n"
    "06.M\xE4r.1996  kaputt\r\n"
    "06.M\xE4r.1996  23:59:00  00:09:00  00:10:00  unb.  0.58  Gro\xDF" "e S\xC4GE (030 1234)\r\n"
    "07.M\xE4r.1996  08:00:00  08:02:00  00:02:00  1.20  1.78   MODEM  Tante Erna (0221 12345)\r\n";

std::vector<std::string> spalte(const Tprotokolltabelle& t, int k)
{
    std::vector<std::string> werte;
    for (uint32_t z : t.gezeigt())
        werte.push_back(t.zelle(z, k));
    return werte;
}

}  // namespace

TEST(Protokolltabelle, CellsSortFilterAndSums)
{
    Tprotokolltabelle t;
    t.laden(maerz);
    ASSERT_EQ(t.zeilenzahl(), 5u);
    EXPECT_EQ(t.daten().nichtlesbar, 1);
    // The amounts with a point, whatever the file held; the mark before the entry.
    EXPECT_EQ(spalte(t, spaltekosten), (std::vector<std::string>{"0.46", "0.12", "", "unb.", "1.20"}));
    EXPECT_EQ(spalte(t, spalteeintrag),
              (std::vector<std::string>{"Tante Erna (0221 12345)", "MODEM", "", "Gro\xC3\x9F" "e S\xC3\x84GE (030 1234)",
                                        "MODEM Tante Erna (0221 12345)"}));
    EXPECT_EQ(t.zeilentext(2), "06.M\xC3\xA4r.1996\tkaputt");
    EXPECT_EQ(t.zeilentext(1), "05.M\xC3\xA4r.1996\t09:00:00\t09:01:00\t00:01:00\t0.12\t0.58\tMODEM");

    t.sortieren(spaltekosten, true);
    EXPECT_EQ(spalte(t, spaltekosten), (std::vector<std::string>{"1.20", "0.46", "0.12", "unb.", ""}));
    // The filter outlasts a new sort and looks at the entry column without case,
    // the umlauts of Windows-1252 too.
    t.filtern("  s\xC3\xA4ge ");
    EXPECT_EQ(spalte(t, spaltedatum), std::vector<std::string>{"06.M\xC3\xA4r.1996"});
    t.filtern("erna");
    t.sortieren(spaltebeginn, false);
    EXPECT_EQ(spalte(t, spaltedatum), (std::vector<std::string>{"04.M\xC3\xA4r.1996", "07.M\xC3\xA4r.1996"}));
    EXPECT_EQ(summentext(t.gezeigtsumme()), "2 Gespr\xC3\xA4" "che, Dauer 00:07:00, Kosten 1.66 DM");
    EXPECT_EQ(summentext(t.summe({1})), "1 Gespr\xC3\xA4" "ch, Dauer 00:02:00, Kosten 1.20 DM");
    EXPECT_EQ(summentext(t.monatssumme()), "4 Gespr\xC3\xA4" "che, Dauer 00:18:00, Kosten 1.78 DM (1 ohne bekannte Kosten)");

    // A new month keeps the order and the filter.
    t.laden(maerz);
    EXPECT_EQ(t.gezeigt().size(), 2u);
    EXPECT_EQ(t.sortspalte(), spaltebeginn);
}

TEST(Protokolltabelle, PrintoutInTheListsOrder)
{
    Tprotokolltabelle t;
    t.laden(maerz);
    // The first cell of every row printed.
    auto daten = [](const Tdrucktabelle& d) {
        std::vector<std::string> erste;
        std::vector<std::string> zellen;
        for (size_t i = 0; i < d.anzahl; ++i) {
            zellen.clear();
            d.zeile(i, zellen);
            const std::string& kosten = zellen.at(spaltekosten);
            erste.push_back(zellen.at(0) + (kosten.empty() ? "" : " " + kosten));
        }
        return erste;
    };
    // Unsorted: the file's order with the running total.
    Tdrucktabelle d = t.drucktabelle();
    EXPECT_EQ(d.kopfzusatz, "");
    EXPECT_EQ(d.spalten.back(), "Eintrag");
    EXPECT_EQ(daten(d), (std::vector<std::string>{"04.M\xC3\xA4r.1996 0.46", "05.M\xC3\xA4r.1996 0.12", "06.M\xC3\xA4r.1996",
                                                  "06.M\xC3\xA4r.1996 unb.", "07.M\xC3\xA4r.1996 1.20"}));
    std::vector<std::string> zellen;
    d.zeile(0, zellen);
    EXPECT_EQ(zellen[spaltegesamt], "0.46");

    // Sorted: as the list shows it, and the heading says by what.
    t.sortieren(spaltekosten, true);
    d = t.drucktabelle();
    EXPECT_EQ(d.kopfzusatz, " (sortiert nach Kosten, absteigend)");
    EXPECT_EQ(d.spalten.size(), 7u);
    EXPECT_EQ(daten(d), (std::vector<std::string>{"07.M\xC3\xA4r.1996 1.20", "04.M\xC3\xA4r.1996 0.46", "05.M\xC3\xA4r.1996 0.12",
                                                  "06.M\xC3\xA4r.1996 unb.", "06.M\xC3\xA4r.1996"}));

    // Filtered: the lines shown, without the running total; sorted or in the file's order.
    t.filtern("MODEM");
    d = t.drucktabelle();
    EXPECT_EQ(d.kopfzusatz, " (gefiltert, ohne laufende Summe; sortiert nach Kosten, absteigend)");
    EXPECT_EQ(d.spalten, (std::vector<std::string>{"Datum(Ende)", "Beginn", "Ende", "Dauer", "Kosten", "Eintrag"}));
    EXPECT_EQ(daten(d), (std::vector<std::string>{"07.M\xC3\xA4r.1996 1.20", "05.M\xC3\xA4r.1996 0.12"}));
    t.sortieren(-1, false);
    d = t.drucktabelle();
    EXPECT_EQ(d.kopfzusatz, " (gefiltert, ohne laufende Summe)");
    EXPECT_EQ(daten(d), (std::vector<std::string>{"05.M\xC3\xA4r.1996 0.12", "07.M\xC3\xA4r.1996 1.20"}));
    EXPECT_EQ(d.schluss.front(), "Gefiltert: 2 Gespr\xC3\xA4" "che, Dauer 00:03:00, Kosten 1.32 DM");
    EXPECT_EQ(d.schluss.size(), 2u);
}
