#include "tariff/tariftabellen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "util/kalender.h"
#include "util/uhr.h"
#include "testhilfen.h"

namespace {

// The holiday list is built for the year of the clock; pin it to 1996.
using Tarifplantest = ::testing::Test;

TEST(Tariftabellen, ExistingCombinationsHaveUnitAndPriceMissingOnesMinusOne) {
    for (int zeit = 1; zeit <= zeitenzahl; ++zeit) {
        for (int zone = 1; zone <= zonenzahl; ++zone) {
            const bool alt = zeit <= zeitbillig;
            const bool altzone = zone <= zonefern95;
            SCOPED_TRACE(::testing::Message() << "band " << zeit << " zone " << zone);
            if (alt == altzone) {
                EXPECT_GT(tariftakt(zeit, zone), 0);
                EXPECT_DOUBLE_EQ(tarifpreis(zeit, zone), alt ? 0.23 : 0.12);
            } else {
                EXPECT_EQ(tariftakt(zeit, zone), -1);
                EXPECT_EQ(tarifpreis(zeit, zone), -1);
            }
        }
    }
}

TEST(Tariftabellen, UnitLengths) {
    struct Fall { int zeit, zone; double takt; };
    const Fall faelle[] = {
        {zeitnormal, zoneort, 360},      {zeitnormal, zonenah, 60},       {zeitnormal, zonefern95, 21},
        {zeitbillig, zoneort, 720},      {zeitbillig, zonenah, 120},      {zeitbillig, zonefern95, 42},
        {zeitfreizeit, zonecity, 150},   {zeitfreizeit, zoner50, 45},     {zeitfreizeit, zoner200, 21.5},
        {zeitfreizeit, zonefern, 20},    {zeitvormittag, zonecity, 90},   {zeitvormittag, zoner50, 26},
        {zeitvormittag, zoner200, 12},   {zeitvormittag, zonefern, 11.5}, {zeitnachmittag, zonecity, 90},
        {zeitnachmittag, zoner50, 30},   {zeitnachmittag, zoner200, 13.5},{zeitnachmittag, zonefern, 12.5},
        {zeitmondschein, zonecity, 240}, {zeitmondschein, zoner50, 60},   {zeitmondschein, zoner200, 30},
        {zeitmondschein, zonefern, 25},  {zeitnacht, zonecity, 240},      {zeitnacht, zoner50, 120},
        {zeitnacht, zoner200, 120},      {zeitnacht, zonefern, 120},
    };
    for (const Fall& f : faelle) EXPECT_EQ(tariftakt(f.zeit, f.zone), f.takt) << f.zeit << "/" << f.zone;
}

TEST(Tariftabellen, ArgumentsOutsideTheTablesGiveMinusOne) {
    const int falsch[] = {0, 8, -1, 255, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int w : falsch) {
        EXPECT_EQ(tariftakt(w, zonecity), -1);
        EXPECT_EQ(tarifpreis(w, zonecity), -1);
        EXPECT_EQ(tariftakt(zeitfreizeit, w), -1);
        EXPECT_EQ(tarifpreis(zeitfreizeit, w), -1);
    }
}

TEST(Tariftabellen, GridTexts) {
    const char* zonen[] = {"Ort", "Nah", "Fern", "City", "R50", "R200", "Fern"};
    const char* zeiten[] = {"Normal (bis 95)", "Billig (bis 95)", "Freizeittarif", "Vormittagstarif",
                            "Nachmittagstarif", "Mondscheintarif", "Nachttarif"};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(std::string(zonentext(i)), zonen[i - 1]);
        EXPECT_EQ(std::string(zeittext(i)), zeiten[i - 1]);
    }
    EXPECT_EQ(std::string(kostenvergleichtext), "Kostenvergleich");
    EXPECT_EQ(std::string(zonentext(0)), "");
    EXPECT_EQ(std::string(zeittext(8)), "");
}

TEST_F(Tarifplantest, BandsOnRealDays) {
    // 4 March 1996 is a Monday; 8 April 1996 is Easter Monday.
    const Tagnummer montag = 144699;
    struct Fall { const char* name; Tagnummer tag; int16_t minute; int bis95, neu96; };
    const Fall faelle[] = {
        {"Saturday 07:30", montag + 5, 450, zeitbillig, zeitfreizeit},
        {"Tuesday 07:30", montag + 1, 450, zeitbillig, zeitfreizeit},
        {"Tuesday 08:00", montag + 1, 480, zeitnormal, zeitfreizeit},
        {"Tuesday 09:00", montag + 1, 540, zeitnormal, zeitvormittag},
        {"Sunday 05:30", montag + 6, 330, zeitbillig, zeitmondschein},
        {"Sunday 06:00", montag + 6, 360, zeitbillig, zeitfreizeit},
        {"Monday 05:30", montag, 330, zeitbillig, zeitfreizeit},
        {"Monday 02:00", montag, 120, zeitbillig, zeitnacht},
        {"Monday 01:59", montag, 119, zeitbillig, zeitmondschein},
        {"Monday 12:00", montag, 720, zeitnormal, zeitnachmittag},
        {"Monday 17:59", montag, 1079, zeitnormal, zeitnachmittag},
        {"Monday 18:00", montag, 1080, zeitbillig, zeitfreizeit},
        {"Monday 23:59", montag, 1439, zeitbillig, zeitmondschein},
        {"Easter Monday 02:00", montag + 35, 120, zeitbillig, zeitmondschein},
        {"Easter Monday 10:00", montag + 35, 600, zeitbillig, zeitfreizeit},
        {"Sunday 21:00", montag + 6, 1260, zeitbillig, zeitmondschein},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(tarifplan(wochenendtag(f.tag), f.minute), (Ttarifbaender{f.bis95, f.neu96})) << f.name;
    }
}

TEST_F(Tarifplantest, DayKind) {
    const Tagnummer montag = 144699;
    EXPECT_FALSE(wochenendtag(montag));
    EXPECT_FALSE(wochenendtag(montag + 4));  // Friday
    EXPECT_TRUE(wochenendtag(montag + 5));   // Saturday
    EXPECT_TRUE(wochenendtag(montag + 6));   // Sunday
    EXPECT_TRUE(wochenendtag(montag + 35));  // Easter Monday
    EXPECT_TRUE(wochenendtag(montag + 32));  // Good Friday
}

TEST(Tarifplan, MinuteOutsideTheDayFindsNoRow) {
    const int16_t falsch[] = {1440, -1, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    for (int16_t m : falsch) {
        EXPECT_EQ(tarifplan(false, m), (Ttarifbaender{0, 0})) << m;
        EXPECT_EQ(tarifplan(true, m), (Ttarifbaender{zeitbillig, 0})) << m;
    }
}

TEST(Tarifplan, EveryMinuteOfTheDayHasBothBands) {
    for (int16_t m = 0; m < 1440; ++m) {
        const Ttarifbaender werktag = tarifplan(false, m);
        const Ttarifbaender wochenende = tarifplan(true, m);
        EXPECT_TRUE(werktag.bis95 == zeitnormal || werktag.bis95 == zeitbillig) << m;
        EXPECT_GE(werktag.neu96, zeitfreizeit) << m;
        EXPECT_LE(werktag.neu96, zeitnacht) << m;
        EXPECT_EQ(wochenende.bis95, zeitbillig) << m;
        EXPECT_TRUE(wochenende.neu96 == zeitfreizeit || wochenende.neu96 == zeitmondschein) << m;
    }
}

}  // namespace
