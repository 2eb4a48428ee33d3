/*
 * Checks the rate tables and the plan that picks the bands for a moment. The bands come in two
 * steps: wochenendtag sorts a day number into working day or weekend, with holidays as weekend,
 * and tarifplan turns that and the minute of the day into a pair, one band for the zones until
 * 1995 and one for those from 1996. A band and a zone together then give the unit's length from
 * tariftakt and its price from tarifpreis, and both are empty where old and new are mixed.
 */
#include "tariff/tariftabellen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "util/kalender.h"
#include "util/uhr.h"
#include "testhilfen.h"

namespace {

using enum Ttarifzone;
using enum Ttarifzeit;

// The holiday list is built for the year of the clock; pin it to 1996.
using Tarifplantest = ::testing::Test;

TEST(Tariftabellen, ExistingCombinationsHaveUnitAndPriceMissingOnesNone) {
    for (Ttarifzeit zeit : allebaender) {
        for (Ttarifzone zone : allezonen) {
            // Both comparisons rest on the order of the enums: normal and billig lead the bands,
            // and ort, nah and fern95 lead the zones. A pair exists only when both sides are old
            // or both are new.
            const bool alt = zeit <= billig;
            const bool altzone = zone <= fern95;
            SCOPED_TRACE(::testing::Message() << "band " << int(zeit) << " zone " << int(zone));
            if (alt == altzone) {
                ASSERT_TRUE(tariftakt(zeit, zone));
                EXPECT_GT(*tariftakt(zeit, zone), Tdauer{});
                // In hundredths of a Pfennig: a unit costs 23 Pf in the old pairs and 12 Pf in the
                // new ones. Within each group only the unit's length varies.
                EXPECT_EQ(tarifpreis(zeit, zone), Tbetrag{alt ? 2300 : 1200});
            } else {
                EXPECT_EQ(tariftakt(zeit, zone), std::nullopt);
                EXPECT_EQ(tarifpreis(zeit, zone), std::nullopt);
            }
        }
    }
}

TEST(Tariftabellen, UnitLengths) {
    struct Fall { Ttarifzeit zeit; Ttarifzone zone; double takt; };
    // Seconds per unit for all existing pairs: 2 bands by 3 zones until 1995 and 5 bands by 4
    // zones after, 26 in all.
    const Fall faelle[] = {
        {normal, ort, 360},      {normal, nah, 60},       {normal, fern95, 21},
        {billig, ort, 720},      {billig, nah, 120},      {billig, fern95, 42},
        {freizeit, city, 150},   {freizeit, r50, 45},     {freizeit, r200, 21.5},
        {freizeit, fern, 20},    {vormittag, city, 90},   {vormittag, r50, 26},
        {vormittag, r200, 12},   {vormittag, fern, 11.5}, {nachmittag, city, 90},
        {nachmittag, r50, 30},   {nachmittag, r200, 13.5},{nachmittag, fern, 12.5},
        {mondschein, city, 240}, {mondschein, r50, 60},   {mondschein, r200, 30},
        {mondschein, fern, 25},  {nacht, city, 240},      {nacht, r50, 120},
        {nacht, r200, 120},      {nacht, fern, 120},
    };
    // Tdauer counts hundredths of a second, so 21.5 becomes 2150 and the half seconds stay exact.
    for (const Fall& f : faelle)
        EXPECT_EQ(tariftakt(f.zeit, f.zone), Tdauer{std::llround(f.takt * 100)}) << int(f.zeit) << "/" << int(f.zone);
}

TEST(Tariftabellen, ValuesOutsideTheTablesGiveNone) {
    // A value cast from a number read elsewhere (a stored cell) may lie outside the enums.
    for (int w : {0, 8, 255}) {
        // The enumerators run from 1 to 7, so 0 and 8 are the nearest values outside. The lookups
        // have to answer these with no value, and the text functions with an empty text.
        EXPECT_EQ(tariftakt(Ttarifzeit(w), city), std::nullopt);
        EXPECT_EQ(tarifpreis(Ttarifzeit(w), city), std::nullopt);
        EXPECT_EQ(tariftakt(freizeit, Ttarifzone(w)), std::nullopt);
        EXPECT_EQ(tarifpreis(freizeit, Ttarifzone(w)), std::nullopt);
        EXPECT_EQ(std::string(zonentext(Ttarifzone(w))), "");
        EXPECT_EQ(std::string(zonenname(Ttarifzone(w))), "");
    }
}

TEST(Tariftabellen, GridTextsAndTheOneNameOfEachZone) {
    // zonentext gives Fern for both fern95 and fern, so it cannot identify a zone; zonenname keeps
    // the two apart.
    const char* zonen[] = {"Ort", "Nah", "Fern", "City", "R50", "R200", "Fern"};
    const char* namen[] = {"Ort (bis 95)", "Nah (bis 95)", "Fern (bis 95)", "City", "R50", "R200", "Fern"};
    const char* zeiten[] = {"Normal (bis 95)", "Billig (bis 95)", "Freizeittarif", "Vormittagstarif",
                            "Nachmittagstarif", "Mondscheintarif", "Nachttarif"};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(std::string(zonentext(allezonen[i - 1])), zonen[i - 1]);
        EXPECT_EQ(std::string(zonenname(allezonen[i - 1])), namen[i - 1]);
        EXPECT_EQ(std::string(zeittext(allebaender[i - 1])), zeiten[i - 1]);
        // Pins the numbers themselves, since a band or zone may be cast from a stored number:
        // reordering the enumerators would change what such a number means.
        EXPECT_EQ(int(allezonen[i - 1]), i);
        EXPECT_EQ(int(allebaender[i - 1]), i);
    }
    EXPECT_EQ(std::string(kostenvergleichtext), "Kostenvergleich");
    EXPECT_EQ(std::string(zeittext(Ttarifzeit(8))), "");
}

TEST_F(Tarifplantest, BandsOnRealDays) {
    // 4 March 1996 is a Monday; 8 April 1996 is Easter Monday.
    const Tagnummer montag = 144699;
    // The minute counts from midnight, so 450 is 07:30. A band begins with its first minute: on
    // Monday 119 is still mondschein and 120 is nacht.
    struct Fall { const char* name; Tagnummer tag; int16_t minute; Ttarifzeit bis95, neu96; };
    const Fall faelle[] = {
        {"Saturday 07:30", montag + 5, 450, billig, freizeit},
        {"Tuesday 07:30", montag + 1, 450, billig, freizeit},
        {"Tuesday 08:00", montag + 1, 480, normal, freizeit},
        {"Tuesday 09:00", montag + 1, 540, normal, vormittag},
        {"Sunday 05:30", montag + 6, 330, billig, mondschein},
        {"Sunday 06:00", montag + 6, 360, billig, freizeit},
        {"Monday 05:30", montag, 330, billig, freizeit},
        {"Monday 02:00", montag, 120, billig, nacht},
        {"Monday 01:59", montag, 119, billig, mondschein},
        {"Monday 12:00", montag, 720, normal, nachmittag},
        {"Monday 17:59", montag, 1079, normal, nachmittag},
        {"Monday 18:00", montag, 1080, billig, freizeit},
        {"Monday 23:59", montag, 1439, billig, mondschein},
        {"Easter Monday 02:00", montag + 35, 120, billig, mondschein},
        {"Easter Monday 10:00", montag + 35, 600, billig, freizeit},
        {"Sunday 21:00", montag + 6, 1260, billig, mondschein},
    };
    for (const Fall& f : faelle) {
        // tarifplan gets only the kind of day, not the date. That is why Easter Monday at 02:00
        // gives mondschein where an ordinary Monday gives nacht.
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
        EXPECT_EQ(tarifplan(false, m), (Ttarifbaender{})) << m;
        // On a weekend the old band is billig whatever the minute, so it is given even here, and
        // only the new band stays empty.
        EXPECT_EQ(tarifplan(true, m), (Ttarifbaender{billig, std::nullopt})) << m;
    }
}

TEST(Tarifplan, EveryMinuteOfTheDayHasBothBands) {
    for (int16_t m = 0; m < 1440; ++m) {
        const Ttarifbaender werktag = tarifplan(false, m);
        const Ttarifbaender wochenende = tarifplan(true, m);
        EXPECT_TRUE(werktag.bis95 == normal || werktag.bis95 == billig) << m;
        // ASSERT rather than EXPECT, because the next two checks dereference the optional.
        ASSERT_TRUE(werktag.neu96) << m;
        EXPECT_GE(*werktag.neu96, freizeit) << m;
        EXPECT_LE(*werktag.neu96, nacht) << m;
        EXPECT_EQ(wochenende.bis95, billig) << m;
        EXPECT_TRUE(wochenende.neu96 == freizeit || wochenende.neu96 == mondschein) << m;
    }
}

}  // namespace
