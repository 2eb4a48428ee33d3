/*
 * Checks the calendar arithmetic that turns dates into day numbers counted from 1 January 1600 and
 * back, and what is built on it: weekdays, leap years, Easter, the holiday list of a year and the
 * weekend-day test. Dates outside 1600 to 3999 give -1 or the empty date. Expected days are mostly
 * written as dates and converted by the same function, so the round trip and the literal day
 * numbers carry the other tests. The clock readings come from a clock that the test sets by hand.
 */
#include "util/kalender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "util/uhr.h"
#include "stelluhr.h"

namespace {

struct Datum {
    int16_t tag, monat, jahr;
};

// An invalid date gives -1 here without any complaint, so a mistyped expectation would look like
// "no such day".
Tagnummer nr(int16_t tag, int16_t monat, int16_t jahr)
{
    return datumzutagnummer(tag, monat, jahr);
}

TEST(Kalender, TagnummerIstUmkehrbarFuerJedenTagDesBereichs)
{
    Tagnummer erwartet = 0;
    // Weekdays run from 0 for Sunday to 6 for Saturday.
    uint8_t wtag = 6;  // 1 January 1600 was a Saturday
    for (int16_t jahr = 1600; jahr <= 3999; ++jahr) {
        for (int16_t monat = 1; monat <= 12; ++monat) {
            const int16_t tage = monatstage(monat, jahr);
            for (int16_t tag = 1; tag <= tage; ++tag) {
                // ASSERT rather than EXPECT: one wrong month length shifts all later numbers and
                // would otherwise report hundreds of thousands of days.
                ASSERT_EQ(datumzutagnummer(tag, monat, jahr), erwartet)
                    << tag << "." << monat << "." << jahr;
                int16_t t, m, j;
                tagnummerzudatum(erwartet, t, m, j);
                ASSERT_EQ(t, tag);
                ASSERT_EQ(m, monat);
                ASSERT_EQ(j, jahr);
                ASSERT_EQ(wochentag(erwartet), wtag) << erwartet;
                ++erwartet;
                wtag = static_cast<uint8_t>((wtag + 1) % 7);
            }
            // The day after the month's last must be refused, such as 30 February 1996 or 32
            // December.
            ASSERT_FALSE(datumgueltig(static_cast<int16_t>(tage + 1), monat, jahr));
        }
    }
    // The counter already stands one past 31 December 3999. 2400 years of 365 days plus 582 leap
    // days make 876582 days, numbered 0 to 876581.
    EXPECT_EQ(erwartet - 1, 876581);
}

struct Tagnummerfall {
    Datum datum;
    Tagnummer nummer;
};

TEST(Kalender, DatumZuTagnummerRaender)
{
    // The literal numbers can be checked by hand: 400 years have 146097 days, so 29 February 2000
    // is 146097 + 59 = 146156, and 1 January 1996 lies 1461 days before 1 January 2000, at 144636.
    const Tagnummerfall faelle[] = {
        {{29, 2, 1900}, -1},      // 1900 is no leap year
        {{29, 2, 2000}, 146156},  // 2000 is one
        {{29, 2, 1600}, 59},
        {{1, 3, 1600}, 60},
        {{1, 1, 1600}, 0},
        {{31, 12, 1599}, -1},
        {{1, 1, 4000}, -1},
        {{31, 12, 3999}, 876581},
        {{1, 1, 1996}, 144636},
        {{1, 1, 99}, 145732},  // two-digit year
        {{1, 1, 1999}, 145732},
        {{1, 1, 0}, nr(1, 1, 1900)},
        {{1, 1, 100}, -1},  // not a two-digit year
        {{1, 1, -1}, -1},   // a negative year is not taken as two-digit
        {{0, 1, 1996}, -1},
        {{32, 1, 1996}, -1},
        {{31, 4, 1996}, -1},
        {{1, 0, 1996}, -1},
        {{1, 13, 1996}, -1},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(datumzutagnummer(f.datum.tag, f.datum.monat, f.datum.jahr), f.nummer)
            << f.datum.tag << "." << f.datum.monat << "." << f.datum.jahr;
}

TEST(Kalender, SchaltjahrUndMonatstage)
{
    // Multiples of 4000 are no leap years here, although 400 divides them; 2400 is one by the
    // usual rule.
    const std::pair<int16_t, bool> jahre[] = {{1600, true},  {1700, false}, {1900, false},
                                              {2000, true},  {1996, true},  {1995, false},
                                              {2100, false}, {4000, false}, {8000, false},
                                              {2400, true}};
    for (const auto& [jahr, schalt] : jahre)
        EXPECT_EQ(schaltjahr(jahr), schalt) << jahr;

    EXPECT_EQ(monatstage(2, 96), 29);  // 96 is 1996
    EXPECT_EQ(monatstage(2, 0), 28);   // 0 is 1900
    EXPECT_EQ(monatstage(2, 2000), 29);
    EXPECT_EQ(monatstage(4, 1996), 30);
    EXPECT_EQ(monatstage(12, 1996), 31);
    // A month outside 1 to 12 has no days.
    EXPECT_EQ(monatstage(0, 1996), 0);
    EXPECT_EQ(monatstage(13, 1996), 0);
    EXPECT_EQ(jahrergaenzen(0), 1900);
    EXPECT_EQ(jahrergaenzen(99), 1999);
    EXPECT_EQ(jahrergaenzen(100), 100);
    EXPECT_EQ(jahrergaenzen(-5), -5);
}

TEST(Kalender, UngueltigeTagnummer)
{
    // Preset to 9, so that the zeros prove the outputs were written.
    int16_t t = 9, m = 9, j = 9;
    tagnummerzudatum(-1, t, m, j);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(j, 0);
    EXPECT_EQ(wochentag(-1), 5);
    // Outside the domain: the empty date, and no overflow anywhere.
    for (Tagnummer n : {876582, INT32_MAX, -2, INT32_MIN}) {
        t = m = j = 9;
        tagnummerzudatum(n, t, m, j);
        EXPECT_EQ(t, 0) << n;
        EXPECT_EQ(j, 0) << n;
    }
    // The sum is taken in 64 bits, as INT32_MAX + 6 would overflow in 32.
    EXPECT_EQ(wochentag(INT32_MAX), (int64_t{INT32_MAX} + 6) % 7);
}

TEST(Kalender, Ostersonntag)
{
    // 1954, 1981, 2049 and 2076 are the exceptions in Gauss's Easter formula: without its two
    // correction rules they would fall a week later, on 25 or 26 April.
    const std::pair<int32_t, Datum> faelle[] = {
        {1996, {7, 4, 1996}},  {96, {7, 4, 1996}},     {2049, {18, 4, 2049}},
        {2076, {19, 4, 2076}}, {1981, {19, 4, 1981}},  {1954, {18, 4, 1954}},
        {2000, {23, 4, 2000}}, {2024, {31, 3, 2024}},  {2008, {23, 3, 2008}},
        {1900, {15, 4, 1900}}, {2099, {12, 4, 2099}},
    };
    for (const auto& [jahr, d] : faelle)
        EXPECT_EQ(ostersonntag(jahr), nr(d.tag, d.monat, d.jahr)) << jahr;
    EXPECT_EQ(ostersonntag(4000), -1);
    EXPECT_EQ(ostersonntag(INT32_MIN), -1);
}

// Searches from end to end because the holiday list is not in date order.
bool enthaelt(const std::vector<Tagnummer>& l, Tagnummer n)
{
    for (Tagnummer x : l)
        if (x == n)
            return true;
    return false;
}

TEST(Feiertage, Liste1996InDerReihenfolgeDesAufbaus)
{
    // Fixed days and Buß- und Bettag come first, then the days counted from Easter Sunday: +1, -2,
    // +39, +49, +50 and +60. The order matters to the tests below, which pick Buß- und Bettag by
    // its index 4.
    const std::vector<Tagnummer> erwartet = {
        nr(1, 1, 1996),   nr(1, 5, 1996),   nr(1, 11, 1996),  nr(3, 10, 1996),
        nr(20, 11, 1996), nr(24, 12, 1996), nr(25, 12, 1996), nr(26, 12, 1996),
        nr(31, 12, 1996), nr(7, 4, 1996),   nr(8, 4, 1996),   nr(5, 4, 1996),
        nr(16, 5, 1996),  nr(26, 5, 1996),  nr(27, 5, 1996),  nr(6, 6, 1996),
    };
    EXPECT_EQ(feiertage(1996), erwartet);
    EXPECT_TRUE(feiertage(1599).empty());
    EXPECT_TRUE(feiertage(4000).empty());
}

TEST(Feiertage, JahreMitBesonderheiten)
{
    // 24 December 1995 is a Sunday and itself the fourth Sunday of Advent.
    EXPECT_EQ(feiertage(1995)[4], nr(22, 11, 1995));
    EXPECT_EQ(feiertage(1995).size(), 16u);

    // 17 June gives way to 3 October from 1990 on, so the number of entries stays at 16.
    const auto l1989 = feiertage(1989);
    EXPECT_EQ(l1989.size(), 16u);
    EXPECT_TRUE(enthaelt(l1989, nr(17, 6, 1989)));
    EXPECT_FALSE(enthaelt(l1989, nr(3, 10, 1989)));

    const auto l1990 = feiertage(1990);
    EXPECT_EQ(l1990.size(), 16u);
    EXPECT_TRUE(enthaelt(l1990, nr(3, 10, 1990)));
    EXPECT_FALSE(enthaelt(l1990, nr(17, 6, 1990)));

    // 1953 has neither of the two days, hence one entry fewer.
    const auto l1953 = feiertage(1953);
    EXPECT_EQ(l1953.size(), 15u);
    EXPECT_FALSE(enthaelt(l1953, nr(17, 6, 1953)));
    EXPECT_FALSE(enthaelt(l1953, nr(3, 10, 1953)));
    EXPECT_EQ(l1953[3], nr(18, 11, 1953));  // Buß- und Bettag moves up
}

TEST(Feiertage, BussUndBettagIstDerMittwochVorDem23November)
{
    // Starts in 1954 because index 4 is another day in 1953. The window of 16 to 22 November spans
    // seven days and so holds exactly one Wednesday, which pins the date.
    for (int16_t jahr = 1954; jahr <= 2100; ++jahr) {
        const Tagnummer buss = feiertage(jahr)[4];
        EXPECT_EQ(wochentag(buss), 3) << jahr;
        EXPECT_GE(buss, nr(16, 11, jahr)) << jahr;
        EXPECT_LE(buss, nr(22, 11, jahr)) << jahr;
    }
}

TEST(Feiertage, JederTagWirdNachDerListeSeinesJahresGefragt)
{
    EXPECT_TRUE(istfeiertag(nr(25, 12, 1996)));
    EXPECT_TRUE(istfeiertag(nr(25, 12, 1997)));
    EXPECT_FALSE(istfeiertag(nr(27, 12, 1996)));
    // Asked in turn, the years do not mix: the cached list follows the day's year.
    EXPECT_TRUE(istfeiertag(nr(31, 12, 1996)));
    // The 1996 list has no day of 1997, so an answer from the list used just before would be false
    // here.
    EXPECT_TRUE(istfeiertag(nr(1, 1, 1997)));
    EXPECT_TRUE(istfeiertag(nr(31, 12, 1996)));
    EXPECT_FALSE(istfeiertag(nr(2, 1, 1997)));
    EXPECT_FALSE(istfeiertag(-1));
    EXPECT_FALSE(istfeiertag(letztertag + 1));
}

TEST(Feiertage, NeujahrIstAuchNachEinemLaufImDezemberEinWochenendtag)
{
    // 1 January 1997 is a Wednesday: only its holiday makes it a cheap day.
    EXPECT_EQ(wochentag(nr(1, 1, 1997)), 3);
    // This call must come first: it leaves the 1996 list in use when New Year is asked. 31
    // December 1996 is a Tuesday and counts only as a holiday.
    EXPECT_TRUE(wochenendtag(nr(31, 12, 1996)));
    EXPECT_TRUE(wochenendtag(nr(1, 1, 1997)));
    EXPECT_FALSE(wochenendtag(nr(2, 1, 1997)));
    EXPECT_TRUE(wochenendtag(nr(4, 1, 1997)));  // a Saturday
}

struct Sekundenfall {
    int stunde, minute, sekunde, hundertstel;
    int32_t erwartet;
};

TEST(Feiertage, HeuteUndSekundenjetztLesenDieUhr)
{
    Tstelluhr stelluhr;
    // Hundredths round to the nearest second, and the last half second of the day gives 86400
    // instead of wrapping to 0. 12:34:56.49 is 43200 + 2040 + 56 = 45296.
    const Sekundenfall faelle[] = {
        {23, 59, 59, 60, 86400}, {0, 0, 0, 40, 0},      {0, 0, 0, 50, 1},
        {0, 0, 0, 0, 0},         {8, 30, 0, 0, 30600},  {12, 34, 56, 49, 45296},
        {23, 59, 59, 49, 86399}, {23, 59, 59, 99, 86400},
    };
    for (const auto& f : faelle) {
        stelluhr.setzen({1996, 1, 1, f.stunde, f.minute, f.sekunde, f.hundertstel});
        EXPECT_EQ(sekundenjetzt(stelluhr), f.erwartet)
            << f.stunde << ":" << f.minute << ":" << f.sekunde << "." << f.hundertstel;
    }
    // The clock still shows 1 January 1996 from the last case above.
    EXPECT_EQ(heute(stelluhr), 144636);
    stelluhr.setzen({3999, 12, 31, 0, 0, 0, 0});
    EXPECT_EQ(heute(stelluhr), 876581);
    stelluhr.setzen({4000, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(heute(stelluhr), -1);
    stelluhr.setzen({67536, 1, 1, 0, 0, 0, 0});  // would read as 2000 if cut to 16 bits
    EXPECT_EQ(heute(stelluhr), -1);
}

}  // namespace
