// The one mapping between a grid cell and the band and zone it names.
#include "tariff/tariftabellen.h"

#include <gtest/gtest.h>

TEST(Gitterzelle, EveryCellWithAPriceNamesItsBandAndZoneAndBack)
{
    int mitpreis = 0;
    for (int zeile = 0; zeile < gitterzeilen; ++zeile)
        for (int spalte = 0; spalte < gitterspalten; ++spalte) {
            // A cell takes its column first, whereas Tbandzone takes the band, which is the row,
            // first.
            const Tzelle z{spalte, zeile};
            const auto bz = bandzone(z);
            // Row 0 and columns 0 and 1 never hold a price. The zone is the column less one, so
            // the casts wait until both bounds hold.
            const bool preis = zeile >= 1 && spalte >= 2 &&
                               tarifpreis(Ttarifzeit(zeile), Ttarifzone(spalte - 1)).has_value();
            ASSERT_EQ(bz.has_value(), preis) << spalte << "," << zeile;
            if (!bz)
                continue;
            // Counted so that the loop can't pass by finding no prices at all.
            ++mitpreis;
            EXPECT_EQ(zellevon(*bz), z);
            EXPECT_EQ(zellevonschluessel(zellenschluessel(z)), z);
        }
    // Until 1995: 2 bands × 3 zones; 1996: 5 bands × 4 zones.
    EXPECT_EQ(mitpreis, 6 + 20);
    constexpr int city = int(Ttarifzone::city) + 1;
    EXPECT_EQ(bandzone({city, int(Ttarifzeit::freizeit)}), (Tbandzone{Ttarifzeit::freizeit, Ttarifzone::city}));
    EXPECT_EQ(bandzone({city, int(Ttarifzeit::normal)}), std::nullopt) << "City did not exist before 1996";
    // Column 5 and row 3 give 53.
    EXPECT_EQ(zellenschluessel({5, 3}), 53);
}
