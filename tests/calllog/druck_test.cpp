#include "calllog/druck.h"
#include "druckattrappe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A line as the tests compare it: its top, its cells joined by '|', the font it is in.
struct Zeile {
    int y;
    std::string text;
    bool fest;
    bool operator==(const Zeile&) const = default;
};

// The job's first font is 12 high, the fixed one 10; every character of the fixed font is
// zeichenbreite wide. A PDF surface names its file when it ends.
Tdruckattrappe flaeche(int hoehe, int zeichenbreite = 7)
{
    Tdruckattrappe d(hoehe);
    d.festzeichenbreite = zeichenbreite;
    d.hinweis = "Ausdruck.pdf";
    return d;
}

// The lines of page s, top to bottom.
std::vector<Zeile> zeilen(const Tdruckattrappe& d, size_t s)
{
    std::vector<Zeile> z;
    for (const auto& [y, zellen] : d.aufnahme->seiten[s]) {
        std::string text;
        for (size_t k = 0; k < zellen.size(); ++k)
            text += (k > 0 ? "|" : "") + zellen[k].text;
        z.push_back({y, text, !zellen.empty() && zellen.front().fest});
    }
    return z;
}

Tdrucktabelle tabelle(int anzahl, std::vector<std::string> schluss = {})
{
    Tdrucktabelle t;
    t.spalten = {"A", "B"};
    t.anzahl = static_cast<size_t>(anzahl);
    t.zeile = [](size_t i, std::vector<std::string>& zellen) {
        zellen = {"Zeile", std::to_string(i + 1)};
    };
    t.schluss = std::move(schluss);
    return t;
}

const std::string kopf1 = "Protokoll f\xC3\xBCr M\xC3\xA4rz 96 Seite 1";
const std::string kopf2 = "Protokoll f\xC3\xBCr M\xC3\xA4rz 96 Seite 2";

// The heading takes 2 × (12 + 3) = 30 and the column headings 13, each line 13: four
// lines fill a page of 95.
constexpr int seite = 95;

}  // namespace

TEST(Monatdrucken, FirstPageHeadingColumnsAndClosingLines)
{
    Tdruckattrappe d = flaeche(seite * 2);
    const Twert<std::string> gedruckt = monatdrucken(d, "M\xC3\xA4rz 96", tabelle(2, {"2 Gespr\xC3\xA4" "che"}));
    ASSERT_TRUE(gedruckt) << gedruckt.grund();
    EXPECT_TRUE(d.aufnahme->beendet);
    EXPECT_EQ(*gedruckt, "Ausdruck.pdf");
    ASSERT_EQ(d.aufnahme->seiten.size(), 1u);
    EXPECT_EQ(zeilen(d, 0), (std::vector<Zeile>{{0, kopf1, false},
                                                             {15, "", false},
                                                             {30, "A|B", true},
                                                             {43, "Zeile|1", true},
                                                             {56, "Zeile|2", true},
                                                             {69, "", true},
                                                             {82, "2 Gespr\xC3\xA4" "che", true}}));
}

TEST(Monatdrucken, PageBreaks)
{
    using Z = Zeile;
    {
        Tdruckattrappe d = flaeche(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xC3\xA4rz 96", tabelle(3)));
        EXPECT_EQ(d.aufnahme->seiten.size(), 1u);
    }
    {
        // A list that fills the first page exactly ends with a page of only the heading,
        // now in the fixed font, with the column headings.
        Tdruckattrappe d = flaeche(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xC3\xA4rz 96", tabelle(4)));
        ASSERT_EQ(d.aufnahme->seiten.size(), 2u);
        EXPECT_EQ(zeilen(d, 0).size(), 7u);
        EXPECT_EQ(zeilen(d, 0).back(), (Z{82, "Zeile|4", true}));
        EXPECT_EQ(zeilen(d, 1), (std::vector<Z>{{0, kopf2, true}, {13, "", true}, {26, "A|B", true}}));
    }
    {
        Tdruckattrappe d = flaeche(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xC3\xA4rz 96", tabelle(5)));
        ASSERT_EQ(d.aufnahme->seiten.size(), 2u);
        EXPECT_EQ(zeilen(d, 1), (std::vector<Z>{{0, kopf2, true}, {13, "", true}, {26, "A|B", true},
                                               {39, "Zeile|5", true}}));
    }
}

TEST(Monatdrucken, PageTooShortForItsHeadingStillEnds)
{
    Tdruckattrappe d = flaeche(5);
    ASSERT_TRUE(monatdrucken(d, "Mai 96", tabelle(3)));
    // Each line starts one new page; every page keeps its whole heading.
    ASSERT_EQ(d.aufnahme->seiten.size(), 4u);
    for (size_t s = 0; s < d.aufnahme->seiten.size(); ++s) {
        const auto z = zeilen(d, s);
        ASSERT_GE(z.size(), 3u);
        EXPECT_EQ(z[0].text, "Protokoll f\xC3\xBCr Mai 96 Seite " + std::to_string(s + 1));
        EXPECT_EQ(z[1].text, "");
        EXPECT_EQ(z[2].text, "A|B");
        if (s < 3)
            EXPECT_EQ(z.back().text, "Zeile|" + std::to_string(s + 1));
        else
            EXPECT_EQ(z.size(), 3u);
    }
}

// Every column keeps at least the room of two blanks to the next, whatever the font
// measures, with the widest text of a column deciding.
TEST(Monatdrucken, ColumnsKeepTwoBlanksAtAnyFont)
{
    Tdrucktabelle t;
    t.spalten = {"Datum(Ende)", "Beginn", "Kosten", "Eintrag"};
    const std::vector<std::vector<std::string>> zeilen = {
        {"05.M\xC3\xA4r.1996", "09:25:24", "6.96", "Oma (030 1234)"},
        {"06.M\xC3\xA4r.1996", "09:45:50", "123.45", ""},
        {"kaputt", "", "", ""},
    };
    t.anzahl = zeilen.size();
    t.zeile = [&](size_t i, std::vector<std::string>& zellen) { zellen = zeilen[i]; };
    for (int zeichenbreite : {1, 7, 23}) {
        SCOPED_TRACE(zeichenbreite);
        Tdruckattrappe d = flaeche(100000, zeichenbreite);
            ASSERT_TRUE(monatdrucken(d, "M\xC3\xA4rz 96", t));
        const std::vector<int> kanten = druckspaltenkanten(d, t);
        ASSERT_EQ(kanten.size(), 4u);
        EXPECT_EQ(kanten[0], druckrand);
        int zeilenzahl = 0;
        for (const auto& [y, zellen] : d.aufnahme->seiten[0]) {
            if (y < 30)
                continue;  // the page heading
            ++zeilenzahl;
            for (size_t k = 0; k + 1 < zellen.size(); ++k)
                EXPECT_GE(zellen[k + 1].x - zellen[k].x,
                          d.textbreite(zellen[k].text) + d.textbreite("  "))
                    << zellen[k].text << " | " << zellen[k + 1].text;
            for (const auto& zelle : zellen)
                EXPECT_TRUE(std::find(kanten.begin(), kanten.end(), zelle.x) != kanten.end());
        }
        EXPECT_EQ(zeilenzahl, 4);
        // "Beginn" and "Kosten" have eight and six characters at most, plus two blanks.
        EXPECT_EQ(kanten[2] - kanten[1], 10 * zeichenbreite);
        EXPECT_EQ(kanten[3] - kanten[2], 8 * zeichenbreite);
    }
}

// On a page too narrow for the entry column its text wraps below itself, word by word,
// and a word longer than the column breaks inside; a heading too long for the page ends
// cut with "…". Nothing reaches into the right margin.
TEST(Monatdrucken, LongTextsKeepInsideTheRightMargin)
{
    const std::string buero = "B\xC3\xBCro M\xC3\xBCnchen Zentrale (089 98765-0)";
    const std::string wort = "Donaudampfschifffahrtsgesellschaft";
    Tdrucktabelle t;
    t.spalten = {"Datum(Ende)", "Kosten", "Eintrag"};
    const std::vector<std::vector<std::string>> reihen = {
        {"05.M\xC3\xA4r.1996", "6.96", buero},
        {"06.M\xC3\xA4r.1996", "0.12", wort},
        {"07.M\xC3\xA4r.1996", "0.24", "Oma"},
    };
    t.anzahl = reihen.size();
    t.zeile = [&](size_t i, std::vector<std::string>& zellen) { zellen = reihen[i]; };
    // Fixed characters 7 wide: the entry column starts at 20 + 13 * 7 + 8 * 7 = 167 and
    // has 160 - 20 = 140, 20 characters, before the right margin.
    Tdruckattrappe d = flaeche(100000);
    d.breite = 327;
    ASSERT_TRUE(monatdrucken(d, "Dezember 96 (gefiltert, ohne laufende Summe)", t));
    const auto z = zeilen(d, 0);
    for (const auto& [y, zellen] : d.aufnahme->seiten[0])
        for (const auto& zelle : zellen)
            EXPECT_LE(zelle.x + d.textbreite(zelle.text), d.breite - druckrand) << zelle.text;
    // The heading is in the job's font, 9 wide: 30 characters and the mark fit in 287.
    EXPECT_EQ(z[0].text, "Protokoll f\xC3\xBCr Dezember 96 (gef\xE2\x80\xA6");
    std::vector<std::string> texte;
    for (const Zeile& zeile : z)
        if (zeile.y >= 30)
            texte.push_back(zeile.text);
    EXPECT_EQ(texte, (std::vector<std::string>{"Datum(Ende)|Kosten|Eintrag",
                                               "05.M\xC3\xA4r.1996|6.96|B\xC3\xBCro M\xC3\xBCnchen",
                                               "Zentrale (089",
                                               "98765-0)",
                                               "06.M\xC3\xA4r.1996|0.12|Donaudampfschifffahr",
                                               "tsgesellschaft",
                                               "07.M\xC3\xA4r.1996|0.24|Oma"}));
    // The further lines stand in the entry column.
    for (const auto& [y, zellen] : d.aufnahme->seiten[0]) {
        if (zellen.size() == 1 && zellen[0].text == "Zentrale (089") {
            EXPECT_EQ(zellen[0].x, 167);
        }
    }
}

TEST(Monatdrucken, Failures)
{
    {
        Tdruckattrappe d = flaeche(seite);
        d.beginnfehler = "Kein Drucker";
        const Twert<std::string> e = monatdrucken(d, "Mai 96", tabelle(3));
        EXPECT_FALSE(e);
        EXPECT_EQ(e.grund(), "Kein Drucker");
        EXPECT_TRUE(d.aufnahme->seiten.empty());
        EXPECT_FALSE(d.aufnahme->beendet);
    }
    {
        Tdruckattrappe d = flaeche(seite);
        d.beendenfehler = "Auftrag fehlgeschlagen";
        const Twert<std::string> e = monatdrucken(d, "Mai 96", tabelle(3));
        EXPECT_FALSE(e);
        EXPECT_EQ(e.grund(), "Auftrag fehlgeschlagen");
    }
    {
        Tdruckattrappe d = flaeche(seite);
        d.werfenbei = "2";
        const Twert<std::string> e = monatdrucken(d, "Mai 96", tabelle(3));
        EXPECT_FALSE(e);
        EXPECT_EQ(e.grund(), "Druckerfehler");
        EXPECT_TRUE(d.aufnahme->abgebrochen);
        EXPECT_FALSE(d.aufnahme->beendet);
    }
}
