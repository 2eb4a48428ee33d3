/*
 * Checks a clock that is moved by hand, the system clock, and the conversions of a time point to
 * hundredths of a second since 1600 and to fractional days since 30 December 1899. The hand-moved
 * clock starts at a given time point and changes through its forwarding calls. Results that would
 * leave the years 1600 to 3999 are held at the first or last hundredth of that calendar.
 */
#include "util/uhr.h"
#include "stelluhr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "util/kalender.h"

// In the namespace of Tzeitpunkt, so that GoogleTest finds it for its messages.
static std::ostream& operator<<(std::ostream& os, const Tzeitpunkt& z)
{
    return os << z.tag << "." << z.monat << "." << z.jahr << " " << z.stunde << ":" << z.minute
              << ":" << z.sekunde << "." << z.hundertstel;
}

namespace {

// One step of the clock: the start, a signed number of hundredths, and the time point expected
// afterwards. An hour has 360000 hundredths, a day 8640000.
struct Schrittfall {
    Tzeitpunkt start;
    int64_t hundertstel;
    Tzeitpunkt ziel;
};

// Covers the leap day of 1996 in both directions and its absence in 1995. The factor 366LL is
// needed because 366 * 8640000 is 3162240000, more than 32 bits with a sign can hold.
TEST(Tstelluhr, VorstellenUeberTageMonateUndJahre)
{
    const Schrittfall faelle[] = {
        {{1996, 2, 28, 23, 59, 59, 99}, 1, {1996, 2, 29, 0, 0, 0, 0}},
        {{1995, 2, 28, 23, 59, 59, 99}, 1, {1995, 3, 1, 0, 0, 0, 0}},
        {{1995, 12, 31, 23, 59, 59, 50}, 50, {1996, 1, 1, 0, 0, 0, 0}},
        {{1996, 3, 1, 0, 0, 0, 0}, -1, {1996, 2, 29, 23, 59, 59, 99}},
        {{1996, 1, 1, 0, 0, 0, 0}, -1, {1995, 12, 31, 23, 59, 59, 99}},
        {{1996, 1, 1, 10, 0, 0, 0}, 25 * 360000, {1996, 1, 2, 11, 0, 0, 0}},
        {{1996, 1, 1, 0, 0, 0, 0}, 366LL * 8640000, {1997, 1, 1, 0, 0, 0, 0}},
        {{1996, 6, 15, 12, 30, 45, 12}, 0, {1996, 6, 15, 12, 30, 45, 12}},
        // The clock stops at the ends of the calendar instead of overflowing.
        {{3999, 12, 31, 23, 59, 59, 99}, 1, {3999, 12, 31, 23, 59, 59, 99}},
        {{1600, 1, 1, 0, 0, 0, 0}, -1, {1600, 1, 1, 0, 0, 0, 0}},
        {{1996, 1, 1, 0, 0, 0, 0}, std::numeric_limits<int64_t>::max(),
         {3999, 12, 31, 23, 59, 59, 99}},
        {{1996, 1, 1, 0, 0, 0, 0}, std::numeric_limits<int64_t>::min(), {1600, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& f : faelle) {
        Tstelluhr u(f.start);
        u.vorstellen(f.hundertstel);
        EXPECT_EQ(u.jetzt(), f.ziel) << f.start << " + " << f.hundertstel;
    }
    Tstelluhr u({1996, 1, 1, 23, 59, 0, 0});
    // This call counts in seconds, not hundredths: 61 of them from 23:59:00 lead to 00:00:01 on
    // the next day.
    u.vorstellensekunden(61);
    EXPECT_EQ(u.jetzt(), (Tzeitpunkt{1996, 1, 2, 0, 0, 1, 0}));
}

TEST(Tzeitpunkt, HundertstelHinUndZurueck)
{
    EXPECT_EQ(zeitpunktzuhundertstel({1600, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(zeitpunktzuhundertstel({1600, 1, 2, 0, 0, 0, 1}), hundertstelprotag + 1);
    // A date outside the calendar gives -1, which no valid time point can yield because counting
    // starts at 0.
    EXPECT_EQ(zeitpunktzuhundertstel({4000, 1, 1, 0, 0, 0, 0}), -1);
    const Tzeitpunkt z{1996, 12, 31, 23, 59, 59, 99};
    EXPECT_EQ(hundertstelzuzeitpunkt(zeitpunktzuhundertstel(z)), z);
    EXPECT_EQ(hundertstelzuzeitpunkt(zeitpunktzuhundertstel(z) + 1), (Tzeitpunkt{1997, 1, 1, 0, 0, 0, 0}));
    // Negative counts are held at the start of the calendar, so the -1 from above would not come
    // back as an error.
    EXPECT_EQ(hundertstelzuzeitpunkt(-5), (Tzeitpunkt{1600, 1, 1, 0, 0, 0, 0}));
}

// Brackets the clock between two readings of the system time. Converting its local fields back
// with mktime must land between them, in whole seconds; the hundredths are checked only for their
// range.
TEST(Tuhr, SystemuhrGibtDieOrtszeit)
{
    const std::time_t vorher = std::time(nullptr);
    const Tzeitpunkt z = Tsystemuhr().jetzt();
    const std::time_t nachher = std::time(nullptr);
    EXPECT_GE(z.hundertstel, 0);
    EXPECT_LE(z.hundertstel, 99);
    std::tm lokal{};
    // std::tm counts years from 1900 and months from 0.
    lokal.tm_year = z.jahr - 1900;
    lokal.tm_mon = z.monat - 1;
    lokal.tm_mday = z.tag;
    lokal.tm_hour = z.stunde;
    lokal.tm_min = z.minute;
    lokal.tm_sec = z.sekunde;
    // A negative value lets mktime find out whether summer time applies; 0 would shift summer
    // readings by an hour.
    lokal.tm_isdst = -1;
    const std::time_t zurueck = std::mktime(&lokal);
    EXPECT_GE(zurueck, vorher);
    EXPECT_LE(zurueck, nachher);
}

struct Tagefall {
    Tzeitpunkt z;
    double tage;
};

// The fraction is the time of day, so 0.25 is six hours. Before day 0 it is not mirrored: -0.25 is
// 18:00 on the day before.
TEST(Tzeitpunkt, BekannteTageszahlen)
{
    const Tagefall faelle[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
        {{1996, 1, 1, 0, 0, 0, 0}, 35065.0},
        {{1996, 1, 1, 12, 0, 0, 0}, 35065.5},
        {{1996, 1, 1, 6, 0, 0, 0}, 35065.25},
        {{1600, 1, 1, 0, 0, 0, 0}, -109571.0},
        {{1899, 12, 29, 18, 0, 0, 0}, -0.25},  // counts on linearly before day 0
    };
    for (const auto& f : faelle) {
        EXPECT_DOUBLE_EQ(zeitpunktzutage(f.z), f.tage) << f.z;
        EXPECT_EQ(tagezuzeitpunkt(f.tage), f.z) << f.tage;
    }
}

TEST(Tzeitpunkt, UmkehrbarAufDasHundertstelFuerJedenTag)
{
    // Covers the whole calendar: the 2400 years from 1600 to 3999 are six cycles of 146097 days,
    // 876582 in all, numbered from 0.
    for (Tagnummer n = 0; n <= 876581; ++n) {
        int16_t t, m, j;
        tagnummerzudatum(n, t, m, j);
        // A different time of day for every day, the day's first and last hundredth included.
        const int64_t h = n % 3 == 0 ? 0 : n % 3 == 1 ? 8639999 : (n * 7919LL) % 8640000;
        // Splits the hundredths into clock fields: 8639999 gives 23, 59, 59 and 99.
        const Tzeitpunkt z{j, m, t, static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
                          static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
        const Tzeitpunkt zurueck = tagezuzeitpunkt(zeitpunktzutage(z));
        // Stops at the first bad day rather than reporting up to hundreds of thousands.
        ASSERT_EQ(zurueck, z) << n;
    }
}

TEST(Tzeitpunkt, RundetAufsHundertstelUndBleibtImKalender)
{
    const double hundertstel = 1.0 / 8640000.0;
    EXPECT_EQ(tagezuzeitpunkt(35065.0 + 1234.6 * hundertstel), (Tzeitpunkt{1996, 1, 1, 0, 0, 12, 35}));
    EXPECT_EQ(tagezuzeitpunkt(35065.0 + 1234.4 * hundertstel), (Tzeitpunkt{1996, 1, 1, 0, 0, 12, 34}));
    // Rounding may carry into the next day: 0.4 hundredths before midnight becomes midnight.
    EXPECT_EQ(tagezuzeitpunkt(35066.0 - 0.4 * hundertstel), (Tzeitpunkt{1996, 1, 2, 0, 0, 0, 0}));
    // Not a number gives day 0, whereas values too large or too small go to the ends of the
    // calendar.
    EXPECT_EQ(tagezuzeitpunkt(std::nan("")), (Tzeitpunkt{1899, 12, 30, 0, 0, 0, 0}));
    EXPECT_EQ(tagezuzeitpunkt(1e300), (Tzeitpunkt{3999, 12, 31, 23, 59, 59, 99}));
    EXPECT_EQ(tagezuzeitpunkt(-std::numeric_limits<double>::infinity()),
              (Tzeitpunkt{1600, 1, 1, 0, 0, 0, 0}));
}

TEST(Tzeitpunkt, DifferenzenZaehlenDieVergangeneZeit)
{
    Tstelluhr u({1996, 3, 31, 23, 0, 0, 0});
    const double start = zeitpunktzutage(u.jetzt());
    u.vorstellensekunden(25 * 3600 + 17);
    const double dauer = (zeitpunktzutage(u.jetzt()) - start) * 86400.0;
    // Rounded because differences of fractional days are not exact in binary. The 25 hours and 17
    // seconds cross two midnights and the end of a month.
    EXPECT_EQ(std::lround(dauer), 25 * 3600 + 17);
}

}  // namespace
