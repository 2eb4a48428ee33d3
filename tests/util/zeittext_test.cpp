/*
 * Checks the conversion of seconds since midnight to and from text by a format of letter runs,
 * then that of integers and amounts. The time functions are tested whole first and then piece by
 * piece, down to reading or filling a single field. Failed readings come back as ordinary values,
 * -1 or 0 for times and 0 for numbers, so the tables pin which input gives which. One test
 * switches the process locale and restores it at its end.
 */
#include "util/zeittext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// One reading: -1 stands for an invalid time, but 0 is also what a text of the wrong length gives.
struct Lesefall {
    const char* format;
    std::string text;
    int32_t sekunden;
};

// Hours stop at 23, yet 60 minutes pass and carry. With te in the format the hour must be 1 to 12,
// and 12 am is hour 0: "12:15 am" is 900 seconds. One unreadable field makes the whole time -1.
TEST(Zeittext, TextZuSekunden)
{
    const Lesefall faelle[] = {
        {"hh:mm", "08:30", 30600},
        {"hh:mm", " 8:30", 30600},
        {"hh:mm", "8:30", 0},    // shorter than the format: every field takes 0
        {"hh:mm", "08:30 ", 0},  // longer, likewise
        {"hh:mm", "24:00", -1},
        {"hh:mm", "23:60", 0},  // 60 minutes carry into 24:00, which wraps
        {"hh:mm", "00:60", 3600},
        {"hh:mm", "ab:cd", -1},
        {"hh:mm", "  :  ", -1},
        {"hh:mm", "08:3x", -1},
        {"hh:mm", "-1:00", -1},
        {"hh:mm", "$A:00", 36000},  // the fields read the integer syntax
        {"HH:MM", "08:30", 30600},  // case does not matter when reading
        {"hh:mm:ss", "12:34:56", 45296},
        {"hh:mm", "12:34:56", 0},
        {"hh:mm te", "12:15 am", 900},
        {"hh:mm te", "12:15 pm", 44100},
        {"hh:mm te", "01:45 PM", 49500},
        {"hh:mm te", "11:59 AM", 43140},
        {"hh:mm te", "12:15  m", 900},  // a blank counts as am
        {"hh:mm te", "00:15 am", -1},
        {"hh:mm te", "00:15 pm", -1},
        {"hh:mm te", "13:15 pm", -1},
        {"hh:mm te", "07:05 xm", -1},
        {"hh:mm te", "07:05 ax", -1},
        {"hh:mm te", "8:30", -1},  // too short to hold the am/pm letter
        // Both texts are cut to 20 characters before their lengths are compared.
        {"hh:mm...............", "08:30...............yyy", 30600},
        {"hh:mm Uhr", "08:30 U9r", -1},  // every h of the format belongs to the hour: 89
    };
    for (const auto& f : faelle)
        EXPECT_EQ(textzusekunden(f.format, f.text), f.sekunden)
            << "\"" << f.format << "\" \"" << f.text << "\"";
}

struct Schreibfall {
    // A std::string, because one format is put together from two parts.
    std::string format;
    int32_t sekunden;
    const char* text;
};

// A small letter pads with 0, a capital with a blank. Digits go in from the right, so a field that
// is too narrow keeps the last ones: 45000 seconds are 12:30 and "h:mm" shows 2:30. A negative
// time leaves blanks but still writes am. Formats are cut to 20 characters, which leaves 15 of the
// 20 dots.
TEST(Zeittext, SekundenZuText)
{
    const Schreibfall faelle[] = {
        {"hh:mm", 30600, "08:30"},
        {"HH:MM", 30600, " 8:30"},
        {"hh:mm", -1, "  :  "},
        {"hh:mm te", 0, "12:00 am"},
        {"hh:mm te", 43200, "12:00 pm"},
        {"hh:mm te", 46800, "01:00 pm"},
        {"hh:mm te", -1, "  :   am"},
        {"hh:mm:ss te", 49530, "01:45:30 pm"},
        {"hh:mm", 86400, "24:00"},
        {"hh:mm", 360000, "00:00"},  // 100 hours: the leading digit drops out
        {"h:mm", 45000, "2:30"},
        {"hhh:mm", 30600, "008:30"},
        {"Hh:mm", 30600, " 8:30"},      // a run may mix cases; each letter pads its own way
        {"hh Uhr", 30600, "08 Uhr"},    // only the first run of a letter is a field
        {"hh:mm" + std::string(20, '.'), 30600, "08:30..............."},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(sekundenzutext(f.format, f.sekunden), f.text)
            << "\"" << f.format << "\" " << f.sekunden;
}

TEST(Zeittext, Bausteine)
{
    EXPECT_EQ(zeitzusekunden(24, 0, 0), 0);
    EXPECT_EQ(zeitzusekunden(25, 0, 0), 3600);
    EXPECT_EQ(zeitzusekunden(23, 59, 60), 0);
    // The sum wraps at 24 hours: 255 hours leave 15, while the minutes and seconds are added in
    // full, 69555 altogether.
    EXPECT_EQ(zeitzusekunden(255, 255, 255), 15 * 3600 + 255 * 60 + 255);

    // 60 is allowed for minutes and seconds, which is why 23:60 can be read and carries.
    EXPECT_TRUE(zeitgueltig(23, 60, 60));
    EXPECT_TRUE(zeitgueltig(0, 0, 0));
    EXPECT_FALSE(zeitgueltig(24, 0, 0));
    EXPECT_FALSE(zeitgueltig(-1, 0, 0));
    EXPECT_FALSE(zeitgueltig(0, 61, 0));
    EXPECT_FALSE(zeitgueltig(0, 0, -1));

    struct Zerlegt {
        int32_t sekunden;
        int h, m, s;
    };
    // Negative seconds give three zeros. Hours are not wrapped at a day here: 360000 gives 100.
    const Zerlegt zerlegt[] = {
        {-1, 0, 0, 0}, {0, 0, 0, 0}, {86400, 24, 0, 0}, {45296, 12, 34, 56}, {360000, 100, 0, 0},
    };
    for (const auto& z : zerlegt) {
        // Started at 9, a value no case expects, so that a field left unwritten shows up.
        uint8_t h = 9, m = 9, s = 9;
        sekundenzerlegen(z.sekunden, h, m, s);
        EXPECT_EQ(h, z.h) << z.sekunden;
        EXPECT_EQ(m, z.m) << z.sekunden;
        EXPECT_EQ(s, z.s) << z.sekunden;
    }
    uint8_t h, m, s;
    sekundenzerlegen(std::numeric_limits<int32_t>::min(), h, m, s);  // defined, no overflow

    std::string text = "Hh:mM";
    // The letter matches in either case, so H is replaced along with h.
    zeichenersetzen(text, 'h', '#');
    EXPECT_EQ(text, "##:mM");

    struct Einsetzfall {
        const char* format;
        char buchstabe;
        int16_t wert;
        const char* text;
    };
    // Only the first run of the letter is filled, and a format without it stays as it is. The sign
    // counts as one more character from the right, so -5 in three places becomes "0-5".
    const Einsetzfall einsetzen[] = {
        {"hh", 'h', 5, "05"},       {"HH", 'h', 5, " 5"},     {"h", 'h', 12, "2"},
        {"hhh", 'h', -5, "0-5"},    {"x", 'h', 5, "x"},       {"hh:hh", 'h', 7, "07:hh"},
        {"hhhhhhhhhhhhhhhhhhhhhh", 'h', 1, "hh00000000000000000001"},  // 20 digits at most
    };
    for (const auto& f : einsetzen) {
        std::string t = f.format;
        feldeinsetzen(t, f.buchstabe, f.wert);
        EXPECT_EQ(t, f.text) << f.format;
    }

    struct Lesefeld {
        const char* format;
        const char* text;
        char buchstabe;
        int16_t wert;
    };
    // Two fallbacks are told apart: -7 when the field exists but holds no number, 99 when there is
    // no such field or the lengths differ. 70000 keeps its low 16 bits, 70000 - 65536 = 4464.
    const Lesefeld lesen[] = {
        {"hh:mm", "12:34", 'm', 34},
        {"hh:mm", "12:3x", 'm', -7},  // fehlerwert
        {"hh:mm", "12:  ", 'm', -7},  // nothing collected is no number
        {"hh:mm", "12:34", 's', 99},  // vorgabe: no such field
        {"hh:mm", "12:345", 'h', 99}, // vorgabe: lengths differ
        {"hhhhh", "70000", 'h', 4464},  // cut to 16 bits
        {"hh:mm Uhr", "08:30 U9r", 'h', 89},
    };
    for (const auto& f : lesen) {
        // Neither fallback is 0, so a value that was never written is noticed.
        int16_t wert = 0;
        feldlesen(f.format, f.text, f.buchstabe, wert, -7, 99);
        EXPECT_EQ(wert, f.wert) << f.format << " " << f.text;
    }
}

// Text that is no integer reads as 0, the same as a real zero, so a caller cannot tell them apart
// from the result. Leading blanks are skipped, but a tab or anything after the digits spoils the
// number. Leading zeros do not count towards the limit.
TEST(Zahltext, ZahlZuTextUndZurueck)
{
    EXPECT_EQ(zahlzutext(0), "0");
    EXPECT_EQ(zahlzutext(-42), "-42");
    // The smallest value has no positive counterpart in 32 bits, so its sign cannot simply be
    // turned round first.
    EXPECT_EQ(zahlzutext(std::numeric_limits<int32_t>::min()), "-2147483648");

    const std::pair<std::string, int32_t> faelle[] = {
        {"12a", 0},
        {" 42", 42},
        {"$1F", 31},
        {"$1f", 31},
        {"-$1F", -31},
        {"+7", 7},
        {"-0", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"$", 0},
        {"42 ", 0},
        {"4 2", 0},
        {"\t42", 0},
        {"1.5", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", 0},  // does not fit 32 bits
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {"0000000000000000000042", 42},
        {"$FFFFFFFF", -1},  // a hex text is the 32-bit pattern
        {"$7FFFFFFF", 2147483647},
        {"$100000000", 0},
        {"$0000000001F", 31},
    };
    for (const auto& [text, wert] : faelle)
        EXPECT_EQ(textzuzahl(text), wert) << "\"" << text << "\"";
}

struct Betragfall {
    double wert;
    // The width is a minimum, filled with blanks on the left. The decimals are held between 0 and
    // 18, so -3 acts as 0.
    int breite, stellen;
    // With 0 as the decimal separator a point is written; with 0 as the thousands separator
    // nothing is grouped.
    char dezimal, tausender;
    std::string text;
};

// 1.005 is stored slightly below its decimal value, yet must give 1.01. Negative zero itself loses
// its sign, unlike a small negative amount. Rounding may lengthen the number: 999.995 becomes
// 1000.00.
TEST(Zahltext, BetragZuText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Betragfall faelle[] = {
        {0.5, 0, 2, 0, 0, "0.50"},
        {-0.001, 0, 2, 0, 0, "-0.00"},  // the sign stays when the value rounds to zero
        {-0.0, 0, 2, 0, 0, "0.00"},
        {0.0, 0, 2, 0, 0, "0.00"},
        {12.5, 0, 2, 0, 0, "12.50"},
        {12.5, 3, 2, 0, 0, "12.50"},  // never cut to the width
        {12.5, 8, 2, 0, 0, "   12.50"},
        {1234567.891, 0, 2, ',', '.', "1.234.567,89"},
        {1234567.891, 0, 2, 0, 0, "1234567.89"},
        {-1234567.891, 0, 2, ',', '.', "-1.234.567,89"},
        {-123.4, 0, 1, ',', '.', "-123,4"},
        {123456.0, 0, 0, ',', '.', "123456"},  // no decimal separator, no grouping
        {1234.5, 10, 2, ',', '.', "   1.234,50"},
        {1234.5, 0, 2, 0, '\'', "1'234.50"},
        // Halves round away from zero on the decimal digits, not on their binary approximations.
        {0.125, 0, 2, 0, 0, "0.13"},
        {-0.125, 0, 2, 0, 0, "-0.13"},
        {0.015, 0, 2, 0, 0, "0.02"},
        {1.005, 0, 2, 0, 0, "1.01"},
        {0.124999, 0, 2, 0, 0, "0.12"},
        {12.5, 0, 0, 0, 0, "13"},
        {-12.5, 0, 0, 0, 0, "-13"},
        {2.5, 0, 0, 0, 0, "3"},
        {0.4, 0, 0, 0, 0, "0"},
        {999.995, 0, 2, 0, 0, "1000.00"},
        {9.96, 0, 1, 0, 0, "10.0"},
        {4500 / 100.0, 2, 2, 0, 0, "45.00"},
        {563 / 100.0, 2, 2, 0, 0, "5.63"},
        {3 * 0.23, 0, 2, '.', 0, "0.69"},
        {1e20, 0, 0, 0, 0, "100000000000000000000"},
        {1e-20, 0, 18, 0, 0, "0.000000000000000000"},
        {5e-19, 0, 18, 0, 0, "0.000000000000000001"},
        {0.1, 0, 40, 0, 0, "0.100000000000000000"},  // at most 18 decimals
        {-7.0, 0, -3, 0, 0, "-7"},
        {nan, 0, 2, 0, 0, "nan"},
        {inf, 0, 2, ',', '.', "inf"},
        {-inf, 6, 2, 0, 0, "  -inf"},
        {1.5e300, 0, 2, ',', 0, "1,50e+300"},  // too long in fixed point
    };
    for (const auto& f : faelle)
        EXPECT_EQ(betragzutext(f.wert, f.breite, f.stellen, f.dezimal, f.tausender), f.text)
            << f.wert << " " << f.breite << " " << f.stellen;

    // Padding ends at 255 characters in all: 251 blanks and the four of "1.00".
    EXPECT_EQ(betragzutext(1.0, 300, 2, 0, 0), std::string(251, ' ') + "1.00");
    // Amounts that would pass 255 characters change to exponent form. Separators count: 1e230 has
    // 231 digits, a decimal separator and 18 decimals, 250 characters, and only the 76 thousands
    // separators push it over.
    for (double gross : {DBL_MAX, -DBL_MAX, 1e250, 1e230}) {
        const std::string t = betragzutext(gross, 0, 18, ',', '.');
        EXPECT_LE(t.size(), 255u) << gross;
        EXPECT_NE(t.find('e'), std::string::npos) << gross;
    }
    const std::string lang = betragzutext(1e200, 0, 2, 0, 0);  // still fits in fixed point
    // 201 digits, the point and two decimals.
    EXPECT_EQ(lang.size(), 204u);
    EXPECT_EQ(lang.substr(0, 3), "100");
}

// A comma is read as the decimal point, and dashes in place of the decimals count as none: "12,--"
// is 12. The thousands point drops out before two decimals, as in "1.234,56", but stays before
// one, which makes "1.234,5" unreadable and so 0.
TEST(Zahltext, TextZuBetrag)
{
    const std::pair<std::string, double> faelle[] = {
        {"12,--", 12.0},
        {"12,-", 12.0},
        {"5.-", 5.0},
        {"5.--", 5.0},
        {"1.234,56", 1234.56},
        {"1.234.567,89", 1234567.89},
        {"0,12", 0.12},
        {"12.50", 12.5},
        {"1.234,5", 0.0},  // becomes 1.234.5
        {"1..234,56", 0.0},  // the second point stays
        {"12,50 ", 0.0},
        {"", 0.0},
        {"-3,5", -3.5},
        {"+3,5", 3.5},
        {"  2,5", 2.5},
        {"2.5", 2.5},
        {"1.", 1.0},
        {".5", 0.0},
        {"1e3", 1000.0},
        {"1,5E-2", 0.015},
        {"1e", 0.0},
        {"1e+", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {"-,--", 0.0},
        {"1e999", 0.0},  // too large for a double
    };
    for (const auto& [text, wert] : faelle)
        EXPECT_DOUBLE_EQ(textzubetrag(text), wert) << "\"" << text << "\"";
}

TEST(Zahltext, BetragUnabhaengigVomGebietsschema)
{
    // A Qt program takes the locale from the environment; amounts must not follow it.
    const char* alt = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text the pointer leads to.
    const std::string gemerkt = alt ? alt : "C";
    // A refused locale leaves the current one in force, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(betragzutext(1.5, 0, 2, 0, 0), "1.50");
    EXPECT_DOUBLE_EQ(textzubetrag("2.5"), 2.5);
    EXPECT_EQ(betragzutext(1.5e300, 0, 1, 0, 0), "1.5e+300");
    // The locale belongs to the whole process and would reach later tests. The checks above are
    // EXPECT, so this line runs even if one fails.
    std::setlocale(LC_NUMERIC, gemerkt.c_str());
}

// Fills up to the width but never shortens: five characters stay five at width 4.
TEST(Zahltext, Linksauffuellen)
{
    EXPECT_EQ(linksauffuellen("7", 4), "   7");
    EXPECT_EQ(linksauffuellen("1234", 4), "1234");
    EXPECT_EQ(linksauffuellen("12345", 4), "12345");
    EXPECT_EQ(linksauffuellen("", 2), "  ");
    EXPECT_EQ(linksauffuellen("x", 255).size(), 255u);
}

}  // namespace
