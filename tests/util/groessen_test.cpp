// Amounts and lengths as integers: the one rounding and the two ways of writing an amount.
#include "util/groessen.h"
#include "util/zeittext.h"

#include <gtest/gtest.h>

TEST(Groessen, AmountTextRoundsHalfAwayFromZeroWithPointOrComma)
{
    // The count is in hundredths of a pfennig, so 10000 make one mark: 1200 gives 0.12, and 50,
    // half a pfennig, gives 0.01. INT64_MIN has no positive counterpart, so simply negating it
    // would overflow.
    const struct { int64_t h; const char* punkt; const char* komma; } faelle[] = {
        {0, "0.00", "0,00"},        {1200, "0.12", "0,12"},   {49, "0.00", "0,00"},
        {50, "0.01", "0,01"},       {-50, "-0.01", "-0,01"},  {1234567, "123.46", "123,46"},
        {-1200, "-0.12", "-0,12"},  {INT64_MIN, "-922337203685477.58", "-922337203685477,58"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(betragtext({f.h}), f.punkt) << f.h;
        EXPECT_EQ(betragtext({f.h}, Tbetragsart::komma), f.komma) << f.h;
    }
}

TEST(Groessen, AmountFromDmAgreesWithTheTextOfTheDouble)
{
    for (const double dm : {0.12, 0.23, 1.92, 0.96, 12.345, 0.005, 99.995, 7.2})
        EXPECT_EQ(betragtext(Tbetrag::ausdm(dm)), betragzutext(dm, 0, 2, '.', 0)) << dm;
    // 1e30 marks lie far beyond 64 bits; the conversion stops at the largest value.
    EXPECT_EQ(Tbetrag::ausdm(1e30).hundertstelpfennig, INT64_MAX);
}

TEST(Groessen, LengthRoundsToTheNearestSecond)
{
    EXPECT_EQ(Tdauer{0}.ganzesekunden(), 0);
    EXPECT_EQ(Tdauer{49}.ganzesekunden(), 0);
    EXPECT_EQ(Tdauer{50}.ganzesekunden(), 1);
    // Lengths count hundredths of a second: 80.49 s gives 80, 80.50 s gives 81.
    EXPECT_EQ(Tdauer{8049}.ganzesekunden(), 80);
    EXPECT_EQ(Tdauer{8050}.ganzesekunden(), 81);
}
