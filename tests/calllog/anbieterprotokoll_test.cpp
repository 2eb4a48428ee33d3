// A log line of a call through another provider: the entry field names the provider after
// the entry, within the file's layout, and the viewer, the analysis and the comparison
// read it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calllog/auswertung.h"
#include "calllog/protokoll.h"
#include "calllog/protokolltabelle.h"
#include "calllog/vergleich.h"
#include "eintraege.h"
#include "tariff/preisliste.h"

namespace {

// Follows a provider's name through the log: joined to the entry text, written into a log line,
// split off again, then used by the viewer, the yearly analysis and the price comparison. These
// last three read the month below, so a change to one of its lines shifts their expected counts,
// sums and row numbers together. File bytes are CP1252, with \xFC for the umlaut, while the
// functions that split, join and show text work in UTF-8, with \xC3\xBC. The fourth entry contains
// the word "über" itself and must not yield a provider.
const std::string maerz =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "04.M\xE4r.1996  10:00:00  10:01:30  00:01:30  0.37  0.37  Fern \xFC" "ber 010055 Sprechfunk Nord\r\n"
    "05.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  0.83   MODEM  Oma (030 1234) \xFC" "ber 01081 Tele Blau\r\n"
    "06.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  1.29  Oma (030 1234)\r\n"
    "07.M\xE4r.1996  10:00:00  10:01:00  00:01:00  0.12  1.41  Geld \xFC" "ber alles (040 55)\r\n";

TEST(Eintragsteile, TheProviderAfterAWholeEntryText)
{
    // The literals are split before "ber" because a hex escape takes in the hex digits that follow
    // it, and b and e are such digits; in one piece the escape would swallow them.
    const struct {
        const char* feld;
        const char* eintrag;
        // Empty where the field names no provider. Neither the word "über" nor a closing bracket
        // settles that alone: the last "über" is the separator in the row ending in "Tele (Blau)",
        // but not in the row ending in "(040 55)".
        const char* anbieter;
    } faelle[] = {
        {"Oma (030 1234) \xC3\xBC" "ber 01081 Tele Blau", "Oma (030 1234)", "01081 Tele Blau"},
        {"Fern \xC3\xBC" "ber Tele Rot", "Fern", "Tele Rot"},
        {"Ort (bis 95) \xC3\xBC" "ber Tele Rot", "Ort (bis 95)", "Tele Rot"},
        {"030 1234 \xC3\xBC" "ber 01081 Tele Blau", "030 1234", "01081 Tele Blau"},
        // A remark that says "über" itself, with and without a provider after it.
        {"Geld \xC3\xBC" "ber alles (040 55)", "Geld \xC3\xBC" "ber alles (040 55)", ""},
        {"Geld \xC3\xBC" "ber alles (040 55) \xC3\xBC" "ber Tele (Blau)", "Geld \xC3\xBC" "ber alles (040 55)", "Tele (Blau)"},
        {"Oma (030 1234)", "Oma (030 1234)", ""},
        {"", "", ""},
    };
    for (const auto& f : faelle) {
        const Teintragsteile t = eintragsteile(f.feld);
        EXPECT_EQ(t.eintrag, f.eintrag) << f.feld;
        EXPECT_EQ(t.anbieter, f.anbieter) << f.feld;
    }
    EXPECT_EQ(anbietereintrag("Oma (030 1234)", "01081 Tele Blau"), "Oma (030 1234) \xC3\xBC" "ber 01081 Tele Blau");
    EXPECT_EQ(anbietereintrag("Oma (030 1234)", ""), "Oma (030 1234)");
}

TEST(Anbieterprotokoll, TheLineKeepsTheFilesLayoutAndItsTotal)
{
    Tprotokolleintrag e;
    e.start = {1996, 3, 4, 10, 0, 0, 0};
    e.laenge = Tdauer::sekunden(90);
    e.kosten = Tbetrag::pfennig(37);
    e.eintrag = anbietereintrag("Fern", "010055 Sprechfunk Nord");
    // 90 seconds after 10:00:00 give the end 10:01:30, and 37 Pfennig on the earlier total of 100
    // give 1.37.
    const std::string zeile = anrufzeile(protokollsatz(e, Tbetrag::pfennig(100)));
    EXPECT_EQ(zeile, "04.M\xE4r.1996  10:00:00  10:01:30  00:01:30  0.37  1.37  Fern \xFC" "ber 010055 Sprechfunk Nord");
    // The total must be found at its own place in the line, as the provider's digits stand behind
    // it.
    EXPECT_EQ(vorsummelesen(zeile), Tbetrag::pfennig(137));
}

TEST(Anbieterprotokoll, TheViewerShowsTheProviderInAColumnOfItsOwn)
{
    Tprotokolltabelle t;
    t.laden(maerz);
    ASSERT_TRUE(t.mitanbieter());
    auto spalte = [&t](int k) {
        std::vector<std::string> w;
        for (uint32_t z : t.gezeigt())
            w.push_back(t.zelle(z, k));
        return w;
    };
    EXPECT_EQ(spalte(spalteeintrag), (std::vector<std::string>{"Fern", "MODEM Oma (030 1234)", "Oma (030 1234)",
                                                               "Geld \xC3\xBC" "ber alles (040 55)"}));
    EXPECT_EQ(spalte(spalteanbieter),
              (std::vector<std::string>{"010055 Sprechfunk Nord", "01081 Tele Blau", "", ""}));
    EXPECT_EQ(t.zeilentext(0), "04.M\xC3\xA4r.1996\t10:00:00\t10:01:30\t00:01:30\t0.37\t0.37\tFern\t010055 Sprechfunk Nord");
    // A row without a provider ends at its entry, with no trailing tab, although the table has the
    // column.
    EXPECT_EQ(t.zeilentext(2), "06.M\xC3\xA4r.1996\t10:00:00\t10:05:00\t00:05:00\t0.46\t1.29\tOma (030 1234)");
    // Sorted and filtered by the provider; the printout has its column.
    t.sortieren(spalteanbieter, false);
    // The two empty cells come first, so the third row holds the first named provider; compared as
    // text, 010055 goes before 01081, though it is the larger number.
    EXPECT_EQ(spalte(spalteanbieter)[2], "010055 Sprechfunk Nord");
    t.filtern("tele blau");
    EXPECT_EQ(t.gezeigt().size(), 1u);
    EXPECT_EQ(t.drucktabelle().spalten.back(), "Anbieter");

    // A month without a provider keeps its seven columns.
    Tprotokolltabelle ohne;
    ohne.laden("06.M\xE4r.1996  10:00:00  10:05:00  00:05:00  0.46  1.29  Oma (030 1234)\r\n");
    EXPECT_FALSE(ohne.mitanbieter());
    EXPECT_EQ(ohne.drucktabelle().spalten.back(), "Eintrag");
    EXPECT_EQ(ohne.zeilentext(0), "06.M\xC3\xA4r.1996\t10:00:00\t10:05:00\t00:05:00\t0.46\t1.29\tOma (030 1234)");
}

TEST(Anbieterprotokoll, TheAnalysisCountsACallForItsEntryAndItsProvider)
{
    const Tjahresauswertung w = jahrauswerten(1996, {{3, monatsdatenlesen(maerz)}}, {1997, 1, 1, 0, 0, 0, 0});
    // A name that is not in the list gives an empty sum, so a missing group shows up as a wrong
    // count and not as a crash.
    auto summe = [](const std::vector<Tnummersumme>& l, const std::string& name) {
        for (const Tnummersumme& n : l)
            if (n.eintrag == name)
                return n.summe;
        return Tsumme{};
    };
    EXPECT_EQ(summe(w.nummern, "Oma (030 1234)").anrufe, 2) << "by provider and by the Telekom, one entry";
    // 46 Pfennig for the MODEM call on 5 March and 46 for the plain one on the 6th.
    EXPECT_EQ(summe(w.nummern, "Oma (030 1234)").kosten, Tbetrag::pfennig(92));
    EXPECT_EQ(summe(w.nummern, "Fern").anrufe, 1);
    EXPECT_EQ(summe(w.anbieter, "01081 Tele Blau").anrufe, 1);
    EXPECT_EQ(summe(w.anbieter, "010055 Sprechfunk Nord").kosten, Tbetrag::pfennig(37));
    EXPECT_EQ(summe(w.anbieter, ohneanbietertext).anrufe, 2);
    // Two named providers and one group for the calls without; a wrongly split "Geld über alles"
    // would make a fourth.
    EXPECT_EQ(w.anbieter.size(), 3u);
}

TEST(Anbieterprotokoll, TheComparisonPricesEachCallByTheProviderForItsOwnDestination)
{
    const Tpreisliste l = preislistelesen("Anbieter;Ziel;Tage;Von;Bis;Preis;Takt\n"
                                          "Nord;Fern;Mo-So;00:00;24:00;10;60/60\n"
                                          "Nord;030;Mo-So;00:00;24:00;6;60/60\n"
                                          "Nord;City;Mo-So;00:00;24:00;2;60/60\n");
    ASSERT_TRUE(l.ok());
    Ttelefonbuch buch;
    buch.eintraganhaengen(testeintrag("030 1234", "Oma", vorgabetarif(1)));
    buch.eintraganhaengen(testeintrag("040 55", "Geld \xC3\xBC" "ber alles", vorgabetarif(1)));
    const Tvergleich v = vergleichen(monatsdatenlesen(maerz), l.anbieter[0], buch, Teintragszonen{});
    ASSERT_EQ(v.neu.size(), 4u);
    EXPECT_EQ(v.neu[0], Tbetrag::pfennig(20)) << "Fern: two blocks of 10";
    EXPECT_EQ(v.neu[1], Tbetrag::pfennig(30)) << "Oma's number by the prefix 030: five blocks of 6";
    // The same number and length as the call before, which went through another provider: the one
    // actually used has no say in the new price.
    EXPECT_EQ(v.neu[2], Tbetrag::pfennig(30));
    EXPECT_EQ(v.neu[3], Tbetrag::pfennig(2)) << "040 matches no prefix: the City of the entry's preset";
    EXPECT_EQ(v.nichtberechnet, 0);

    // A destination the provider does not price, and a line that names nothing it knows.
    const Tvergleich ohne = vergleichen(monatsdatenlesen("04.M\xE4r.1996  10:00:00  10:01:00  00:01:00  0.12  0.12  R50\r\n"
                                                         "04.M\xE4r.1996  11:00:00  11:01:00  00:01:00  0.12  0.24  Unbekannt\r\n"),
                                        l.anbieter[0], buch, Teintragszonen{});
    EXPECT_EQ(ohne.nichtberechnet, 2);
}

}  // namespace
