// A destination's tariffs with the providers': the ranking at a moment with the saving
// against the destination's own tariff, and the cheapest start over all of them.
#include <gtest/gtest.h>

#include "eintraege.h"
#include "tariff/preisliste.h"
#include "woche/wochenkarte.h"

namespace {

// 5 minutes to Fern on Monday, 4 March 1996 at 10:00: the Telekom 3.24 (27 units of 11.5 s).
const std::vector<Tanbieter>& anbieter()
{
    static const std::vector<Tanbieter> a = preislistelesen(
        "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt\n"
        "Blau;01081;Fern;Mo-Fr;08:00;18:00;10;60/1\n"   // 0.50 by day
        "Blau;01081;Fern;Mo-Fr;18:00;08:00;4;60/1\n"    // 0.20 by night
        "Blau;01081;Fern;Sa-So;00:00;24:00;4;60/1\n"
        "Nord;010055;Fern;Mo-So;00:00;24:00;8;60/60\n"  // 0.40 all day
        "Nord;010055;0171;Mo-So;00:00;24:00;40;60/60\n"
        "Rot;01066;City;Mo-So;00:00;24:00;2;1/1\n").anbieter;
    return a;
}

TEST(Zieltarife, TheOwnFirstThenEveryProviderThatPricesIt)
{
    const Twahltarif fern{"Fern", Tzonentarif{Ttarifzone::fern}};
    const auto t = zieltarife(fern, {{}, Ttarifzone::fern}, anbieter());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].name, "Fern");
    EXPECT_EQ(t[1].name, "01081 Blau");
    EXPECT_EQ(t[2].name, "010055 Nord");
    // A number alone: only the prefixes, no own tariff.
    const auto handy = zieltarife(std::nullopt, {"0171 5555", std::nullopt}, anbieter());
    ASSERT_EQ(handy.size(), 1u);
    EXPECT_EQ(handy[0].name, "010055 Nord");
    // An entry: its number, and the zone of its preset.
    Ttelefonbuch buch;
    buch.eintraganhaengen(testeintrag("030 1234", "Oma", vorgabetarif(1)));
    const auto angabe = zielangabe(alleziele(buch).front(), buch, {});
    ASSERT_TRUE(angabe);
    EXPECT_EQ(angabe->zone, Ttarifzone::city);
    EXPECT_EQ(zieltarife(alleziele(buch).front(), *angabe, anbieter()).size(), 2u) << "its own and Rot's City";
    EXPECT_FALSE(zielangabe({"Ort (bis 95)", Tzonentarif{Ttarifzone::ort}}, buch, {})) << "no provider prices it";
}

TEST(Zieltarife, RankedWithTheSavingAgainstTheOwnTariff)
{
    const auto tarife = zieltarife(Twahltarif{"Fern", Tzonentarif{Ttarifzone::fern}}, {{}, Ttarifzone::fern}, anbieter());
    const Trangliste l = rangliste(tarife, Tdauer::sekunden(300), {1996, 3, 4, 10, 0, 0, 0}, 0);
    ASSERT_EQ(l.rang.size(), 3u);
    EXPECT_EQ(l.rang[0].ziel, 2u);  // Nord 0.40
    EXPECT_EQ(l.rang[0].kosten, Tbetrag::pfennig(40));
    EXPECT_EQ(l.rang[1].ziel, 1u);  // Blau 0.50
    EXPECT_EQ(l.rang[1].abstand, Tbetrag::pfennig(10));
    EXPECT_EQ(l.rang[2].ziel, 0u);  // the Telekom
    EXPECT_EQ(l.rang[0].ersparnis, l.rang[2].kosten - Tbetrag::pfennig(40));
    EXPECT_EQ(l.rang[2].ersparnis, std::nullopt) << "the own tariff saves nothing against itself";
    // Without a reference, no saving.
    EXPECT_EQ(rangliste(tarife, Tdauer::sekunden(300), {1996, 3, 4, 10, 0, 0, 0}).rang[0].ersparnis, std::nullopt);
}

TEST(Zieltarife, TheCheapestStartTakesTheProvidersIn)
{
    const auto tarife = zieltarife(Twahltarif{"Fern", Tzonentarif{Ttarifzone::fern}}, {{}, Ttarifzone::fern}, anbieter());
    const auto ohneumstellung = [](Tagnummer) {
        std::array<Tortszeit, halbstunden> o;
        o.fill(Tortszeit::einmal);
        return o;
    };
    const Tzeitpunkt jetzt{1996, 3, 4, 10, 0, 0, 0};
    const Tstartvorschlag v = billigsterstart(tarife, Tdauer::sekunden(300), jetzt, ohneumstellung);
    ASSERT_TRUE(v.jetztkosten);
    EXPECT_EQ(*v.jetztkosten, kosten(tarife[0].tarif, beginnvon(jetzt), Tdauer::sekunden(300)).betrag)
        << "now by the destination's own tariff";
    ASSERT_TRUE(v.tag);
    // Blau at 18:00: 0.20, cheaper than any half hour of the Telekom or of Nord.
    EXPECT_EQ(v.tag->tarif, 1u);
    EXPECT_EQ(v.tag->sekunde, 18 * 3600);
    EXPECT_EQ(v.tag->kosten, Tbetrag::pfennig(20));
    EXPECT_EQ(v.tag->ersparnis, *v.jetztkosten - Tbetrag::pfennig(20));
    EXPECT_EQ(starttext(v.tag, jetzt, &tarife), "Mo 04.03.1996 18:00, 0.20 DM \xC3\xBC" "ber 01081 Blau (" +
                                                    betragtext(*v.tag->ersparnis) + " DM weniger als jetzt)");
    // One tariff alone is the start as before.
    const Tstartvorschlag eins = billigsterstart(tarife[0].tarif, Tdauer::sekunden(300), jetzt, ohneumstellung);
    EXPECT_EQ(eins.tag->tarif, 0u);
    EXPECT_EQ(starttext(eins.tag, jetzt, &tarife).find("\xC3\xBC" "ber"), std::string::npos);
}

}  // namespace
