#include "calllog/druck.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what is drawn, page by page; the job's first font is 12 high, the fixed one 10.
class Zaehlsurface : public Tdruckflaeche {
public:
    struct Zeile {
        int y;
        std::string text;
        bool fest;
        bool operator==(const Zeile&) const = default;
    };

    explicit Zaehlsurface(int hoehe) : hoehe_(hoehe) {}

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
        EXPECT_EQ(x, 20);
        if (text == werfenbei)
            throw std::runtime_error("Druckerfehler");
        seiten.back().push_back({y, text, fest});
    }
    int texthoehe(const std::string&) override { return fest ? 10 : 12; }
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

    std::vector<std::vector<Zeile>> seiten;
    bool fest = false, beginnenok = true, beendenok = true, beendet = false, abgebrochen = false;
    std::string werfenbei = "\x01";

private:
    int hoehe_;
};

std::vector<std::string> liste(int anzahl)
{
    std::vector<std::string> zeilen;
    for (int i = 1; i <= anzahl; ++i)
        zeilen.push_back("Zeile\t" + std::to_string(i));
    return zeilen;
}

const std::string kopf1 = "Protokoll f\xFCr M\xE4rz 96 Seite 1";
const std::string kopf2 = "Protokoll f\xFCr M\xE4rz 96 Seite 2";

// The heading takes 2 × (12 + 3) = 30, each line 13: five lines fill a page of 95.
constexpr int seite = 95;

}  // namespace

TEST(Monatdrucken, FirstPageHeadingAndLines)
{
    Zaehlsurface d(seite);
    std::string fehler, hinweis;
    ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", liste(2), fehler, hinweis));
    EXPECT_TRUE(d.beendet);
    EXPECT_EQ(hinweis, "Ausdruck.pdf");
    ASSERT_EQ(d.seiten.size(), 1u);
    EXPECT_EQ(d.seiten[0], (std::vector<Zaehlsurface::Zeile>{{0, kopf1, false},
                                                             {15, "", false},
                                                             {30, "Zeile\t1", true},
                                                             {43, "Zeile\t2", true}}));
}

TEST(Monatdrucken, PageBreaks)
{
    using Z = Zaehlsurface::Zeile;
    std::string fehler, hinweis;
    {
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", liste(4), fehler, hinweis));
        EXPECT_EQ(d.seiten.size(), 1u);
    }
    {
        // A list that fills the first page exactly ends with a page of only the heading,
        // now in the fixed font.
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", liste(5), fehler, hinweis));
        ASSERT_EQ(d.seiten.size(), 2u);
        EXPECT_EQ(d.seiten[0].size(), 7u);
        EXPECT_EQ(d.seiten[0].back(), (Z{82, "Zeile\t5", true}));
        EXPECT_EQ(d.seiten[1], (std::vector<Z>{{0, kopf2, true}, {13, "", true}}));
    }
    {
        Zaehlsurface d(seite);
        ASSERT_TRUE(monatdrucken(d, "M\xE4rz 96", liste(6), fehler, hinweis));
        ASSERT_EQ(d.seiten.size(), 2u);
        EXPECT_EQ(d.seiten[1], (std::vector<Z>{{0, kopf2, true}, {13, "", true},
                                               {26, "Zeile\t6", true}}));
    }
}

TEST(Monatdrucken, PageTooShortForItsHeadingStillEnds)
{
    Zaehlsurface d(5);
    std::string fehler, hinweis;
    ASSERT_TRUE(monatdrucken(d, "Mai 96", liste(3), fehler, hinweis));
    // Each line starts one new page; every page keeps its whole heading.
    ASSERT_EQ(d.seiten.size(), 4u);
    for (size_t s = 0; s < d.seiten.size(); ++s) {
        ASSERT_GE(d.seiten[s].size(), 2u);
        EXPECT_EQ(d.seiten[s][0].text, "Protokoll f\xFCr Mai 96 Seite " + std::to_string(s + 1));
        EXPECT_EQ(d.seiten[s][1].text, "");
        if (s < 3)
            EXPECT_EQ(d.seiten[s].back().text, "Zeile\t" + std::to_string(s + 1));
        else
            EXPECT_EQ(d.seiten[s].size(), 2u);
    }
}

TEST(Monatdrucken, Failures)
{
    std::string fehler, hinweis;
    {
        Zaehlsurface d(seite);
        d.beginnenok = false;
        EXPECT_FALSE(monatdrucken(d, "Mai 96", liste(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Kein Drucker");
        EXPECT_TRUE(d.seiten.empty());
        EXPECT_FALSE(d.beendet);
    }
    {
        Zaehlsurface d(seite);
        d.beendenok = false;
        EXPECT_FALSE(monatdrucken(d, "Mai 96", liste(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Auftrag fehlgeschlagen");
    }
    {
        Zaehlsurface d(seite);
        d.werfenbei = "Zeile\t2";
        EXPECT_FALSE(monatdrucken(d, "Mai 96", liste(3), fehler, hinweis));
        EXPECT_EQ(fehler, "Druckerfehler");
        EXPECT_TRUE(d.abgebrochen);
        EXPECT_FALSE(d.beendet);
    }
}
