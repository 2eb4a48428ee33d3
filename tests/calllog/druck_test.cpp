#include "calllog/druck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what is drawn, page by page; the job's first font is 12 high, the fixed one
// 10; every character is as wide as the font's zeichenbreite.
class Zaehlsurface : public Tdruckflaeche {
public:
    struct Zelle {
        int x;
        std::string text;
    };
    struct Zeile {
        int y;
        std::string text;  // the cells joined by '|'
        bool fest;
        bool operator==(const Zeile&) const = default;
    };

    explicit Zaehlsurface(int hoehe, int zeichenbreite = 7) : hoehe_(hoehe), breite_(zeichenbreite) {}

    bool beginnen(std::string& fehler) override
    {
        if (!beginnenok) {
            fehler = "Kein Drucker";
            return false;
        }
        seiten.emplace_back();
        return true;
    }
    void textzeichnen(int x, int y, const std::string& text) override
    {
        if (text == werfenbei)
            throw std::runtime_error("Druckerfehler");
        seiten.back()[y].push_back({x, text});
        fest_[static_cast<int>(seiten.size()) * 100000 + y] = fest;
    }
    int texthoehe(const std::string&) override { return fest ? 10 : 12; }
    int textbreite(const std::string& text) override
    {
        return static_cast<int>(text.size()) * (fest ? breite_ : 9);
    }
    int seitenhoehe() override { return hoehe_; }
    void neueseite() override { seiten.emplace_back(); }
    void schriftfest() override { fest = true; }
    bool beenden(std::string& fehler, std::string& hinweis) override
    {
        beendet = true;
        hinweis = "Ausdruck.pdf";
        if (!beendenok)
            fehler = "Auftrag fehlgeschlagen";
        return beendenok;
    }
    void abbrechen() override { abgebrochen = true; }

    // The lines of page s, top to bottom.
    std::vector<Zeile> zeilen(size_t s) const
    {
        std::vector<Zeile> z;
        for (const auto& [y, zellen] : seiten[s]) {
            std::string text;
            for (size_t k = 0; k < zellen.size(); ++k)
                text += (k > 0 ? "|" : "") + zellen[k].text;
            z.push_back({y, text, fest_.at(static_cast<int>(s + 1) * 100000 + y)});
        }
        return z;
    }

    std::vector<std::map<int, std::vector<Zelle>>> seiten;
    bool fest = false, beginnenok = true, beendenok = true, beendet = false, abgebrochen = false;
    std::string werfenbei = "\x01";

private:
    int hoehe_;
    int breite_;
    std::map<int, bool> fest_;
};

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

const std::string kopf1 = "Protokoll f\xFCr M\xE4rz 96 Seite 1";
const std::string kopf2 = "Protokoll f\xFCr M\xE4rz 96 Seite 2";

// The heading takes 2 × (12 + 3) = 30 and the column headings 13, each line 13: four
// lines fill a page of 95.
constexpr int seite = 95;

}  // namespace

TEST(Monatdrucken, FirstPageHeadingColumnsAndClosingLines)
{
    Zaehlsurface d(seite * 2);
    std::string fehler, hinweis;
    ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", tabelle(2, {"2 Gespr\xE4" "che"}), fehler, hinweis));
    EXPECT_TRUE(d.beendet);
    EXPECT_EQ(hinweis, "Ausdruck.pdf");
    ASSERT_EQ(d.seiten.size(), 1u);
    EXPECT_EQ(d.zeilen(0), (std::vector<Zaehlsurface::Zeile>{{0, kopf1, false},
                                                             {15, "", false},
                                                             {30, "A|B", true},
                                                             {43, "Zeile|1", true},
                                                             {56, "Zeile|2", true},
                                                             {69, "", true},
                                                             {82, "2 Gespr\xE4" "che", true}}));
}

TEST(Monatdrucken, PageBreaks)
{
    using Z = Zaehlsurface::Zeile;
    std::string fehler, hinweis;
    {
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", tabelle(3), fehler, hinweis));
        EXPECT_EQ(d.seiten.size(), 1u);
    }
    {
        // A list that fills the first page exactly ends with a page of only the heading,
        // now in the fixed font, with the column headings.
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", tabelle(4), fehler, hinweis));
        ASSERT_EQ(d.seiten.size(), 2u);
        EXPECT_EQ(d.zeilen(0).size(), 7u);
        EXPECT_EQ(d.zeilen(0).back(), (Z{82, "Zeile|4", true}));
        EXPECT_EQ(d.zeilen(1), (std::vector<Z>{{0, kopf2, true}, {13, "", true}, {26, "A|B", true}}));
    }
    {
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", tabelle(5), fehler, hinweis));
        ASSERT_EQ(d.seiten.size(), 2u);
        EXPECT_EQ(d.zeilen(1), (std::vector<Z>{{0, kopf2, true}, {13, "", true}, {26, "A|B", true},
                                               {39, "Zeile|5", true}}));
    }
}

TEST(Monatdrucken, PageTooShortForItsHeadingStillEnds)
{
    Zaehlsurface d(5);
    std::string fehler, hinweis;
    ASSERT_TRUE(monatdrucken(d, "Mai 96", tabelle(3), fehler, hinweis));
    // Each line starts one new page; every page keeps its whole heading.
    ASSERT_EQ(d.seiten.size(), 4u);
    for (size_t s = 0; s < d.seiten.size(); ++s) {
        const auto z = d.zeilen(s);
        ASSERT_GE(z.size(), 3u);
        EXPECT_EQ(z[0].text, "Protokoll f\xFCr Mai 96 Seite " + std::to_string(s + 1));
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
        {"05.M\xE4r.1996", "09:25:24", "6.96", "Oma (030 1234)"},
        {"06.M\xE4r.1996", "09:45:50", "123.45", ""},
        {"kaputt", "", "", ""},
    };
    t.anzahl = zeilen.size();
    t.zeile = [&](size_t i, std::vector<std::string>& zellen) { zellen = zeilen[i]; };
    for (int zeichenbreite : {1, 7, 23}) {
        SCOPED_TRACE(zeichenbreite);
        Zaehlsurface d(100000, zeichenbreite);
        std::string fehler, hinweis;
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", t, fehler, hinweis));
        const std::vector<int> kanten = druckspaltenkanten(d, t);
        ASSERT_EQ(kanten.size(), 4u);
        EXPECT_EQ(kanten[0], druckrand);
        int zeilenzahl = 0;
        for (const auto& [y, zellen] : d.seiten[0]) {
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

TEST(Monatdrucken, Failures)
{
    std::string fehler, hinweis;
    {
        Zaehlsurface d(seite);
        d.beginnenok = false;
        EXPECT_FALSE(monatdrucken(d, "Mai 96", tabelle(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Kein Drucker");
        EXPECT_TRUE(d.seiten.empty());
        EXPECT_FALSE(d.beendet);
    }
    {
        Zaehlsurface d(seite);
        d.beendenok = false;
        EXPECT_FALSE(monatdrucken(d, "Mai 96", tabelle(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Auftrag fehlgeschlagen");
    }
    {
        Zaehlsurface d(seite);
        d.werfenbei = "2";
        EXPECT_FALSE(monatdrucken(d, "Mai 96", tabelle(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Druckerfehler");
        EXPECT_TRUE(d.abgebrochen);
        EXPECT_FALSE(d.beendet);
    }
}
