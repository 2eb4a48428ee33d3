// The one cost rule against every kind of tariff: a zone with its band walk, a grid cell,
// an entry's own tariff.
#include "tariff/tarif.h"

#include <gtest/gtest.h>

#include "tariff/telekomtarif.h"

namespace {

using enum Ttarifzone;
using enum Ttarifzeit;

Tagnummer tag(int t, int m, int j)
{
    return datumzutagnummer(int16_t(t), int16_t(m), int16_t(j));
}

int32_t uhr(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

Tnummertarif vorgabe(int nummer)
{
    Tnummertarif t;
    telekomtarif(t, nummer);
    return t;
}

TEST(Kosten, EveryKindOfTariff)
{
    const Tagnummer montag = tag(4, 3, 1996), freitag = tag(8, 3, 1996), sonntag = tag(10, 3, 1996);
    const Tagnummer montag30 = tag(30, 12, 1996), silvester = tag(31, 12, 1996);
    constexpr std::optional<Ttarifzeit> keins;
    const struct Fall {
        const char* was;
        Ttarif tarif;
        Tbeginn beginn;
        int64_t dauer;  // hundredths
        std::optional<int64_t> betrag;  // hundredths of a Pfennig
        int64_t angebrochen, einheit;
        std::optional<Ttarifzeit> band;
    } faelle[] = {
        // The grid's cell: the units begun over the length, whatever the moment.
        {"cell 5:30 Freizeit City", Tbandzone{freizeit, city}, {montag, uhr(10, 0)}, 33000, 3600, 3000, 15000, freizeit},
        {"cell on a unit's end", Tbandzone{vormittag, city}, {montag, uhr(10, 0)}, 9000, 1200, 0, 9000, vormittag},
        {"cell, one hundredth more", Tbandzone{vormittag, city}, {montag, uhr(10, 0)}, 9001, 2400, 1, 9000, vormittag},
        {"cell of no length", Tbandzone{normal, ort}, {montag, uhr(10, 0)}, 0, 0, 0, 36000, normal},
        {"cell that does not exist", Tbandzone{normal, city}, {montag, uhr(10, 0)}, 6000, std::nullopt, 0, 0, keins},

        // The zone: each unit at the band in force when it begins.
        {"zone at 09:01, 3:01", Tzonentarif{city}, {montag, uhr(9, 1)}, 18100, 3600, 100, 9000, vormittag},
        {"zone from Freizeit into Vormittag", Tzonentarif{city}, {montag, uhr(8, 58)}, 18100, 2400, 3100, 9000, vormittag},
        // R200 on a Friday at 20:59: Freizeit units of 21.5 s begin at :00, :21.5 and :43;
        // the next begins at 21:00:04.5 in Mondschein, 30 s a unit.
        {"zone into Mondschein", Tzonentarif{r200}, {freitag, uhr(20, 59)}, 12000, 6000, 2550, 3000, mondschein},
        {"zone until 1995, Normal into Billig", Tzonentarif{nah}, {montag, uhr(17, 59)}, 12000, 4600, 6000, 12000, billig},
        // Sunday 23:59 into Monday: 242 units of Mondschein to 02:00, then Nacht on the
        // working day (a Sunday's plan would have gone on in Mondschein).
        {"zone over midnight into a working day", Tzonentarif{r200}, {sonntag, uhr(23, 59)}, 738100, 244 * 1200, 100, 12000, nacht},
        // A holiday is charged as a Sunday: Mondschein at 04:58 on Silvester, where the
        // Monday before has Nacht, then Freizeit from 05:00.
        {"zone on a holiday", Tzonentarif{r200}, {silvester, uhr(4, 58)}, 24000, 8 * 1200, 0, 3000, mondschein},
        {"zone on a working day", Tzonentarif{r200}, {montag30, uhr(4, 58)}, 24000, 7 * 1200, 1250, 2150, freizeit},
        {"zone of no length", Tzonentarif{city}, {montag, uhr(10, 0)}, 0, 0, 0, 9000, vormittag},
        {"zone at the day's last half second", Tzonentarif{city}, {montag, 86400}, 6000, 1200, 6000, 24000, mondschein},
        {"zone on no day", Tzonentarif{city}, {-1, uhr(10, 0)}, 6000, std::nullopt, 0, 0, keins},

        // An entry's own tariff: the walk over its slots (R50 preset, window 4 by day).
        {"entry, one unit", vorgabe(2), {montag, uhr(10, 0)}, 2600, 1200, 0, 12, keins},
        {"entry, a hundredth into the second", vorgabe(2), {montag, uhr(10, 0)}, 2601, 2400, 1, 2600, keins},
        {"entry of no length: the first unit", vorgabe(2), {montag, uhr(10, 0)}, 0, 1200, 0, 2600, keins},
        {"entry on no day", vorgabe(2), {-1, uhr(10, 0)}, 2600, std::nullopt, 0, 0, keins},
    };
    for (const Fall& f : faelle) {
        const Tkosten k = kosten(f.tarif, f.beginn, {f.dauer});
        EXPECT_EQ(k.betrag, f.betrag ? std::optional(Tbetrag{*f.betrag}) : std::nullopt) << f.was;
        if (!f.betrag)
            continue;
        EXPECT_EQ(k.angebrochen, Tdauer{f.angebrochen}) << f.was;
        EXPECT_EQ(k.einheit, Tdauer{f.einheit}) << f.was;
        EXPECT_EQ(k.band, f.band) << f.was;
    }
}

// The walk and the cell agree wherever a call stays in one band: the grid shows what a
// call of that length costs in that band.
TEST(Kosten, AZoneWithinOneBandCostsWhatItsCellShows)
{
    const Tagnummer montag = tag(4, 3, 1996);
    const struct { Ttarifzeit band; int32_t beginn; } baender[] = {
        {normal, uhr(9, 0)},     {billig, uhr(18, 0)},     {freizeit, uhr(18, 0)}, {vormittag, uhr(9, 0)},
        {nachmittag, uhr(12, 0)}, {mondschein, uhr(21, 0)}, {nacht, uhr(2, 0)},
    };
    for (const auto& [band, beginn] : baender)
        for (Ttarifzone zone : allezonen) {
            if (!tariftakt(band, zone))
                continue;
            for (int64_t dauer = 0; dauer <= 360000; dauer += 1234) {
                const Tkosten walk = kosten(Tzonentarif{zone}, {montag, beginn}, {dauer});
                ASSERT_EQ(walk.band, band) << zonenname(zone) << " " << dauer;
                EXPECT_EQ(walk, kosten(Tbandzone{band, zone}, {montag, beginn}, {dauer}))
                    << zonenname(zone) << " " << zeittext(band) << " " << dauer;
            }
        }
}

TEST(Kosten, TheAnteilOfTheUnitIsTheGaugesShare)
{
    EXPECT_DOUBLE_EQ((Tkosten{Tbetrag{}, {3000}, {15000}, {}}).anteil(), 0.2);
    EXPECT_DOUBLE_EQ((Tkosten{Tbetrag{}, {0}, {12}, {}}).anteil(), 0);
    EXPECT_DOUBLE_EQ((Tkosten{Tbetrag{}, {-2000}, {12000}, {}}).anteil(), -2000.0 / 12000);
    EXPECT_DOUBLE_EQ((Tkosten{Tbetrag{}, {5}, {0}, {}}).anteil(), 0) << "no unit length, no share";
}

TEST(Tarif, NamesAndWhenEachKindIsInForce)
{
    const Tagnummer neujahr96 = tag(1, 1, 1996);
    EXPECT_EQ(tarifname(Tzonentarif{ort}), "Ort (bis 95)");
    EXPECT_EQ(tarifname(Tzonentarif{r200}), "R200");
    EXPECT_EQ(tarifname(Tbandzone{freizeit, fern}), "Fern");
    EXPECT_EQ(tarifname(vorgabe(2)), "") << "an entry is named by its entry";
    EXPECT_TRUE(inkraft(Tzonentarif{city}, neujahr96));
    EXPECT_FALSE(inkraft(Tzonentarif{city}, neujahr96 - 1));
    EXPECT_FALSE(inkraft(Tzonentarif{fern95}, neujahr96));
    EXPECT_TRUE(inkraft(Tzonentarif{fern95}, neujahr96 - 1));
    EXPECT_TRUE(inkraft(vorgabe(2), neujahr96 - 1));
    EXPECT_TRUE(inkraft(vorgabe(2), neujahr96));

    const Tbeginn montag10{tag(4, 3, 1996), uhr(10, 0)};
    EXPECT_EQ(tarifband(Tzonentarif{city}, montag10), vormittag);
    EXPECT_EQ(tarifband(Tzonentarif{ort}, montag10), normal);
    EXPECT_EQ(tarifband(Tbandzone{nacht, city}, montag10), nacht) << "a cell keeps its own band";
    EXPECT_EQ(tarifband(vorgabe(2), montag10), std::nullopt);

    const std::vector<Twahltarif> zonen = zonentarife();
    ASSERT_EQ(zonen.size(), allezonen.size());
    for (size_t i = 0; i < zonen.size(); ++i) {
        EXPECT_EQ(zonen[i].name, zonenname(allezonen[i]));
        EXPECT_EQ(zonen[i].tarif, Ttarif{Tzonentarif{allezonen[i]}});
    }
}

}  // namespace
