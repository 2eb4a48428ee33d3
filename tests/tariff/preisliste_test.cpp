// The price list: what it reads, every error with its line and column, nothing kept on an
// error, and the store that reads back what it wrote.
#include "tariff/preisliste.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "util/datei.h"

namespace {

// The column numbers expected below count from 1 in this order, so Anbieter is 1, Preis is 7 and
// the last day of validity is 11. The store test also compares this text byte for byte with the
// start of what preislistetext writes.
const std::string kopf = "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl;G\xC3\xBCltig ab;G\xC3\xBCltig bis\n";

Tagnummer tag(int t, int m, int j)
{
    return datumzutagnummer(int16_t(t), int16_t(m), int16_t(j));
}

// Rows are gathered under their provider and then under their destination, both in order of first
// appearance. Names match without regard to case, which is how the second row joins the first
// provider.
TEST(Preisliste, ReadsProvidersDestinationsAndRows)
{
    // Only four rows count: the blank line and the line of bare separators are passed over without
    // an error. The second row's empty Vorwahl and its Einwahl of 0 do not clash with the first
    // row's 01019 and empty fee.
    const Tpreisliste l = preislistelesen(kopf +
                                          "Tele Blau;01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;1996-06-30\n"
                                          "tele blau;;fern;mo-fr;18:00;08:00;5.25;60/1;0;1996-01-01;\n"
                                          "Tele Blau;01019;0171;Mo-So;0:00;24:00;39;60/1;;;\n"
                                          "\n"
                                          ";;;;;;;;;;\n"
                                          "Tele Rot;;City;Sa-So;00:00;24:00;0,0125;1/1;2,5;;\n");
    ASSERT_TRUE(l.ok()) << fehlertext(l.fehler.front());
    EXPECT_EQ(l.zeilen, 4);
    ASSERT_EQ(l.anbieter.size(), 2u);
    const Tanbieter& blau = l.anbieter[0];
    EXPECT_EQ(blau.name, "Tele Blau");  // the first row's spelling
    EXPECT_EQ(blau.vorwahl, "01019");
    EXPECT_EQ(blau.takt, (Ttakt{60, 1}));
    EXPECT_EQ(blau.einwahl, 0);
    ASSERT_EQ(blau.ziele.size(), 2u);
    EXPECT_EQ(blau.ziele[0].zone, Ttarifzone::fern);
    ASSERT_EQ(blau.ziele[0].zeilen.size(), 2u);
    // Times are minutes of the day and prices ten-thousandths of a Pfennig: 08:00 gives 8 * 60 =
    // 480, and 9,9 gives 99000. A -1 stands for a validity open on that side, here the missing
    // first day.
    EXPECT_EQ(blau.ziele[0].zeilen[0], (Tpreiszeile{Ttagart::mofr, 480, 1080, 99000, -1, tag(30, 6, 1996)}));
    // A window over midnight stays one row whose end, 480, is smaller than its beginning, 1080. A
    // price may have a point for the comma, so 5.25 becomes 52500.
    EXPECT_EQ(blau.ziele[0].zeilen[1], (Tpreiszeile{Ttagart::mofr, 1080, 480, 52500, tag(1, 1, 1996), -1}));
    EXPECT_EQ(blau.ziele[1].vorwahl, "0171");
    EXPECT_EQ(blau.ziele[1].zeilen[0].bis, tagesminuten);
    const Tanbieter& rot = l.anbieter[1];
    EXPECT_EQ(rot.vorwahl, "");
    // The fee has the same unit as the price, so 2,5 Pf is 25000.
    EXPECT_EQ(rot.einwahl, 25000);
    EXPECT_EQ(rot.ziele[0].zeilen[0].preis, 125);
    EXPECT_EQ(anbietertext(blau), "01019 Tele Blau");
    EXPECT_EQ(anbietertext(rot), "Tele Rot");
}

TEST(Preisliste, HeaderInAnyOrderWithoutCaseAndUnknownColumns)
{
    // Columns are found by their header names, so their order is free, the unknown Bemerkung is
    // ignored and gueltig may be spelled with ue. Vorwahl, Einwahl and the last day of validity
    // may be absent altogether.
    const Tpreisliste l = preislistelesen(
        "takt;Bemerkung;PREIS;bis;von;tage;ziel;anbieter;gueltig ab\r\n"
        "60/60;teuer;12;24:00;00:00;Mo-So;R50;Tele Gr\xFCn;1996-01-01\r\n");
    ASSERT_TRUE(l.ok()) << fehlertext(l.fehler.front());
    ASSERT_EQ(l.anbieter.size(), 1u);
    EXPECT_EQ(l.anbieter[0].name, "Tele Gr\xC3\xBCn");  // read from Windows-1252
    EXPECT_EQ(l.anbieter[0].ziele[0].zone, Ttarifzone::r50);
    EXPECT_EQ(l.anbieter[0].ziele[0].zeilen[0].ab, tag(1, 1, 1996));
}

TEST(Preisliste, Utf8WithAndWithoutMarkAndWindows1252AlikeAndQuotedFields)
{
    const std::string zeile = "\"Tele \"\"M\xC3\xBCller\"\"\";01077;Fern;Mo-So;00:00;24:00;7;60/60;;;\n";
    // The second text differs only by the UTF-8 byte order mark in front. If the mark were kept,
    // it would become part of the first header name and Anbieter would not be found.
    for (const std::string& text : {kopf + zeile, "\xEF\xBB\xBF" + kopf + zeile}) {
        const Tpreisliste l = preislistelesen(text);
        ASSERT_TRUE(l.ok());
        EXPECT_EQ(l.anbieter[0].name, "Tele \"M\xC3\xBCller\"");
    }
    // Here the umlaut is the single byte FC, in the header as well as in the name, so the
    // conversion has to cover both.
    const Tpreisliste w = preislistelesen("Anbieter;Ziel;Tage;Von;Bis;Preis;Takt;G\xFCltig bis\r\n"
                                          "M\xFCller;Fern;Mo-So;00:00;24:00;7;60/60;1996-12-31\r\n");
    ASSERT_TRUE(w.ok()) << fehlertext(w.fehler.front());
    EXPECT_EQ(w.anbieter[0].name, "M\xC3\xBCller");
    EXPECT_EQ(w.anbieter[0].ziele[0].zeilen[0].bisjetzt, tag(31, 12, 1996));
}

TEST(Preisliste, EveryErrorNamesItsLineAndColumnAndKeepsNothing)
{
    // Each case holds one fault, because the loop demands exactly one error. Cases with several
    // rows keep the earlier ones valid and expect the error at the last.
    const struct {
        const char* was;
        // Validity days are inclusive at both ends: a row until 1996-06-30 and one from 1996-06-30
        // share that day and clash. Windows over midnight count by the minutes they cover, so
        // 22:00 to 06:00 meets 05:00 to 08:00 between 05:00 and 06:00.
        std::string zeilen;  // after the header, which is line 1
        // Column 0 means that the error belongs to no single column, as when the header lacks one.
        // An overlap is reported at Von, column 5, of the later row.
        int zeile, spalte;
        const char* text;    // a part of the message
    } faelle[] = {
        {"no name", ";01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\n", 2, 1, "Name des Anbieters fehlt"},
        {"the built-in name", "telekom;01033;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\n", 2, 1, "eingebaute Tarif"},
        {"a prefix with letters", "A;01o19;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\n", 2, 2, "nur Ziffern"},
        {"an unknown destination", "A;;Mond;Mo-Fr;08:00;18:00;9,9;60/1;;;\n", 2, 3, "Mond"},
        {"a prefix without 0", "A;;171;Mo-Fr;08:00;18:00;9,9;60/1;;;\n", 2, 3, "mit 0 beginnt"},
        {"an unknown day kind", "A;;Fern;Mo-Sa;08:00;18:00;9,9;60/1;;;\n", 2, 4, "Mo-Fr, Sa, So, Sa-So oder Mo-So"},
        {"a bad time", "A;;Fern;Mo-Fr;8 Uhr;18:00;9,9;60/1;;;\n", 2, 5, "hh:mm"},
        {"24:00 as Von", "A;;Fern;Mo-Fr;24:00;18:00;9,9;60/1;;;\n", 2, 5, "hh:mm"},
        {"25:00 as Bis", "A;;Fern;Mo-Fr;08:00;25:00;9,9;60/1;;;\n", 2, 6, "24:00"},
        {"Von equal to Bis", "A;;Fern;Mo-Fr;08:00;08:00;9,9;60/1;;;\n", 2, 6, "gleich"},
        {"a bad price", "A;;Fern;Mo-Fr;08:00;18:00;9,x;60/1;;;\n", 2, 7, "9,x"},
        {"no price", "A;;Fern;Mo-Fr;08:00;18:00;;60/1;;;\n", 2, 7, "Preis fehlt"},
        {"a negative price", "A;;Fern;Mo-Fr;08:00;18:00;-1;60/1;;;\n", 2, 7, "Pfennig je Minute"},
        {"five decimals", "A;;Fern;Mo-Fr;08:00;18:00;0,00001;60/1;;;\n", 2, 7, "Pfennig"},
        {"a bad block rule", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60;;;\n", 2, 8, "60/1"},
        {"a block of no length", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/0;;;\n", 2, 8, "60/1"},
        {"a bad fee", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;zwei;;\n", 2, 9, "je Gespr"},
        {"a bad date", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;1996-02-30;\n", 2, 10, "JJJJ-MM-TT"},
        {"the end before the beginning", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;1996-07-01;1996-06-30\n", 2, 11, "vor"},
        // What a provider has once.
        {"two prefixes", "A;01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\na;01020;City;Mo-Fr;08:00;18:00;9,9;60/1;;;\n",
         3, 2, "Vorwahl 01019 (Zeile 2)"},
        {"two block rules", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\nA;;City;Mo-Fr;08:00;18:00;9,9;60/60;;;\n",
         3, 8, "Takt 60/1 (Zeile 2)"},
        {"two fees", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;5;;\nA;;City;Mo-Fr;08:00;18:00;9,9;60/1;6;;\n",
         3, 9, "Einwahl 5 Pf (Zeile 2)"},
        // Two rows of one destination at one moment.
        {"windows that overlap", "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\nA;;Fern;Mo-So;17:00;20:00;5;60/1;;;\n",
         3, 5, "schon Zeile 2"},
        {"a night over midnight and the morning",
         "A;;Fern;Mo-So;22:00;06:00;5;60/1;;;\nA;;Fern;Mo-Fr;05:00;08:00;7;60/1;;;\n", 3, 5, "schon Zeile 2"},
        {"Sa-So and a holiday's So", "A;;Fern;Sa-So;00:00;24:00;5;60/1;;;\nA;;Fern;So;10:00;12:00;7;60/1;;;\n",
         3, 5, "schon Zeile 2"},
        {"validities that overlap",
         "A;;Fern;Mo-So;00:00;24:00;5;60/1;;;1996-06-30\nA;;Fern;Mo-So;00:00;24:00;4;60/1;;1996-06-30;\n", 3, 5,
         "schon Zeile 2"},
        // Every day of a weekend, and every working day: they never meet; the weekend's rows do.
        {"a weekend's validity and the working days",
         "A;;Fern;Mo-So;00:00;24:00;5;60/1;;1996-03-09;1996-03-10\nA;;Fern;Mo-Fr;00:00;24:00;4;60/1;;;\n"
         "A;;Fern;Sa-So;00:00;24:00;4;60/1;;;\n", 4, 5, "schon Zeile 2"},
        // The header.
        {"a header without Preis", "", 1, 0, "keine Spalte \xE2\x80\x9EPreis\xE2\x80\x9C"},
    };
    for (const auto& f : faelle) {
        // kopf has a Preis column, so this one case brings its own header. Its data row has no
        // price either, yet only the header's error is expected.
        const std::string text = std::string(f.was) == "a header without Preis"
                                     ? "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Takt\nA;;Fern;Mo-Fr;08:00;18:00;60/1\n"
                                     : kopf + f.zeilen;
        const Tpreisliste l = preislistelesen(text);
        // On failure the list holds no error or at least two, so index 1 exists whenever the list
        // is not empty.
        ASSERT_EQ(l.fehler.size(), 1u) << f.was << ": " << (l.fehler.empty() ? "" : fehlertext(l.fehler[1]));
        EXPECT_EQ(l.fehler[0].zeile, f.zeile) << f.was;
        EXPECT_EQ(l.fehler[0].spalte, f.spalte) << f.was;
        EXPECT_NE(fehlertext(l.fehler[0]).find(f.text), std::string::npos) << f.was << ": " << fehlertext(l.fehler[0]);
        // This holds for the cases with valid rows before the faulty one too: a list is taken
        // whole or not at all.
        EXPECT_TRUE(l.anbieter.empty()) << f.was;
    }
}

TEST(Preisliste, ErrorTextNamesLineColumnAndHeader)
{
    // Both rows cover the same window, but the one with the bad price is not held against the
    // other, so a typing error brings no second message about an overlap.
    const Tpreisliste l = preislistelesen(kopf + "Tele Blau;01019;Fern;Mo-Fr;08:00;18:00;9,x;60/1;;;\n"
                                                 "Tele Blau;01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\n");
    ASSERT_EQ(l.fehler.size(), 1u);
    // The literal is split after \x9E because a hex escape takes in every hex digit that follows,
    // and the 9 of 9,x would become part of it.
    EXPECT_EQ(fehlertext(l.fehler[0]), "Zeile 2, Spalte 7 (Preis): ung\xC3\xBCltiger Preis \xE2\x80\x9E" "9,x\xE2\x80\x9C "
                                       "(Pfennig je Minute, z. B. 9,9)");
    // Every error of a list, in the order of its lines.
    const Tpreisliste zwei = preislistelesen(kopf + "A;;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;\n"
                                                    "A;;Fern;Mo-So;12:00;13:00;9,9;60/1;;;\n"
                                                    "B;;Mars;Mo-Fr;08:00;18:00;9,9;60/1;;;\n");
    ASSERT_EQ(zwei.fehler.size(), 2u);
    EXPECT_EQ(zwei.fehler[0].zeile, 3);
    EXPECT_EQ(zwei.fehler[1].zeile, 4);
    EXPECT_FALSE(preislistelesen("").ok());
    EXPECT_EQ(preislistelesen("").fehler[0].zeile, 1);
}

TEST(Preisliste, TheStoreReadsBackWhatItWrote)
{
    const Tpreisliste l = preislistelesen(kopf +
                                          "Tele Blau;01019;Fern;Mo-Fr;08:00;18:00;9,9;60/1;;;1996-06-30\n"
                                          "Tele Blau;01019;Fern;Mo-Fr;18:00;08:00;5;60/1;;;1996-06-30\n"
                                          "Tele Blau;01019;0043;Sa;00:00;24:00;0,0125;60/1;;1996-01-01;\n"
                                          "\"\"\"Zitat\"\" \xC3\xBC\";;City;Mo-So;00:00;24:00;2;1/1;2,5;;\n");
    ASSERT_TRUE(l.ok()) << fehlertext(l.fehler.front());
    const std::string text = preislistetext(l.anbieter);
    EXPECT_EQ(text.substr(0, kopf.size()), kopf);
    const Tpreisliste zurueck = preislistelesen(text);
    ASSERT_TRUE(zurueck.ok()) << fehlertext(zurueck.fehler.front());
    EXPECT_EQ(zurueck.anbieter, l.anbieter);
    EXPECT_EQ(l.anbieter[1].name, "\"Zitat\" \xC3\xBC");

    // mkdtemp overwrites the six X in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char muster[] = "/tmp/kosto_preisliste_XXXXXX";
    const std::filesystem::path ordner = mkdtemp(muster);
    const std::filesystem::path datei = ordner / "kostometer-anbieter.csv";
    EXPECT_TRUE(anbieterdateilesen(datei));  // no file: no provider
    EXPECT_TRUE((*anbieterdateilesen(datei)).empty());
    ASSERT_TRUE(anbieterdateischreiben(datei, l.anbieter));
    struct stat st {};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    // The mask leaves only the permission bits; 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto gelesen = anbieterdateilesen(datei);
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(*gelesen, l.anbieter);
    // A store that is no price list says so, with the line.
    std::ofstream(datei) << kopf << "A;;Mars;Mo-Fr;08:00;18:00;9,9;60/1;;;\n";
    // The stream above is a temporary, closed at the end of its statement, so the whole text is
    // written before this read.
    const auto kaputt = anbieterdateilesen(datei);
    EXPECT_FALSE(kaputt);
    EXPECT_NE(kaputt.grund().find("Zeile 2"), std::string::npos) << kaputt.grund();
    std::filesystem::remove_all(ordner);
}

TEST(Preisliste, ANewListReplacesProvidersOfItsNamesAndAddsTheOthers)
{
    auto anbieter = [](const char* name, const char* vorwahl) {
        Tanbieter a;
        a.name = name;
        a.vorwahl = vorwahl;
        return a;
    };
    // The old list comes first, the new one second. ROT matches Rot without regard to case and
    // takes its place at index 1 with the new spelling and prefix, while Gelb, not in the old
    // list, goes to the end.
    const auto neu = anbieterzusammenfuehren({anbieter("Blau", "1"), anbieter("Rot", "2")},
                                             {anbieter("ROT", "3"), anbieter("Gelb", "4")});
    ASSERT_EQ(neu.size(), 3u);
    EXPECT_EQ(neu[0].vorwahl, "1");
    EXPECT_EQ(neu[1].name, "ROT");
    EXPECT_EQ(neu[1].vorwahl, "3");
    EXPECT_EQ(neu[2].name, "Gelb");
}

}  // namespace
