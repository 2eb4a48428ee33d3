/*
 * Runs tables of texts through the tab percentage parser and compares the ten slots it fills, the
 * text written back from them, and the stops computed for a given width. Parsing comes first
 * throughout: the other two functions take its dereferenced result, so a test that loops over
 * cases asserts success before it touches the value. Failures carry an error kind and a message,
 * and both are compared.
 */
#include "util/tabstops.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Copies each slot, the zero ones after the last stop included, so that whole lists compare in one
// step.
std::vector<int> werte(const Tabprozente& tabs)
{
    std::vector<int> v;
    for (int16_t t : tabs)
        v.push_back(t);
    return v;
}

// Fills up to ten with zeros, since unused slots hold 0: {15, 26, 37} becomes 15, 26, 37 and seven
// zeros. The argument is a copy, so the table entry stays as it is.
std::vector<int> zehn(std::vector<int> vorne)
{
    vorne.resize(10, 0);
    return vorne;
}

}  // namespace

// Reading stops after ten values, so an eleventh is dropped even when it is no number. Both the +
// sign and the $ of a hex number are accepted: $A gives 10.
TEST(Tabstops, ParseAndReadBack)
{
    struct Fall {
        std::string text;
        std::vector<int> tabs;
        std::string zurueck;
    } faelle[] = {
        {"15, 26, 37, 48, 57, 65", {15, 26, 37, 48, 57, 65}, "15, 26, 37, 48, 57, 65"},
        {"15 26 37", {15, 26, 37}, "15, 26, 37"},
        {"15,26,37", {15, 26, 37}, "15, 26, 37"},
        {"\t 15 ,\r\n 26  37 \x01", {15, 26, 37}, "15, 26, 37"},
        // Blanks separate only where no comma follows in the rest.
        {"10, 20 30", {10, 20, 30}, "10, 20, 30"},
        {"0", {0}, "0"},
        {"0, 10", {0, 10}, "0"},  // a 0 in place 1: no stops of its own
        {"$A, +20, 200", {10, 20, 200}, "10, 20, 200"},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
        {"1,2,3,4,5,6,7,8,9,10,kein Wert", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
        {"000000000000005, 6", {5, 6}, "5, 6"},
    };
    for (const Fall& f : faelle) {
        const Twert<Tabprozente> tabs = tabprozenteparsen(f.text);
        // Ends the test here on a failure, because the next lines dereference the result.
        ASSERT_TRUE(tabs) << f.text << ": " << tabs.grund();
        EXPECT_EQ(werte(*tabs), zehn(f.tabs)) << f.text;
        EXPECT_EQ(tabprozentetext(*tabs), f.zurueck) << f.text;
    }
    EXPECT_EQ(tabprozentetext(Tabprozente{}), "0");
}

// The piece up to a comma must be one integer, so "10 20, 30" fails at "10 20". A 0 is accepted in
// place 1 only; after another value it breaks the rising order, as "10, 0" shows.
TEST(Tabstops, Errors)
{
    // Both limits are allowed: 200 parses, 201 does not. $FFFFFFFF converts and is refused for its
    // range, while 2147483648 already fails as an integer.
    const std::string bereich = "Tab percentage values must be between 0 and 200";
    const std::string folge = "Tab percentage values must be in increasing order";
    // Begins with the closing quote, so each message is an opening quote, the offending text and
    // this. The hex escape ends before the l, which is no hex digit.
    const std::string keinwert = "' ist kein g\xC3\xBCltiger Integerwert";
    struct Fall {
        std::string text;
        bool umwandlung;  // not an integer, else out of range or order
        std::string meldung;
    } faelle[] = {
        {"10 20, 30", true, "'10 20" + keinwert},
        {"10,,20", true, "'" + keinwert},
        {"", true, "'" + keinwert},
        {"10,", true, "'" + keinwert},
        {"abc", true, "'abc" + keinwert},
        {"2147483648", true, "'2147483648" + keinwert},
        {"1234567890123456789, 5", true, "'123456789012345" + keinwert},  // cut to 15
        {"1234567890123456789", true, "'1234567890123456789" + keinwert},   // the last one is not
        {"12\xE4, 20", true, "'12?" + keinwert},                    // a malformed byte
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4, 5", true,
         "'\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4" + keinwert},  // 15 characters, not bytes
        {"12\xC3\xA4, 20", true, "'12\xC3\xA4" + keinwert},
        {"30, 20", false, folge},
        {"20, 20", false, folge},
        {"10, 0", false, folge},
        {"-5", false, bereich},
        {"201", false, bereich},
        {"$FFFFFFFF", false, bereich},
        {"-2147483648", false, bereich},
    };
    for (const Fall& f : faelle) {
        const Twert<Tabprozente> tabs = tabprozenteparsen(f.text);
        ASSERT_FALSE(tabs) << "no error for " << f.text;
        EXPECT_EQ(tabs.art<Ttabfehler>(), f.umwandlung ? Ttabfehler::umwandlung : Ttabfehler::ordnung) << f.text;
        EXPECT_EQ(tabs.grund(), f.meldung) << f.text;
    }
}

// The expected stops equal width * percent / 100 * 4 / 8, cut and not rounded: 581 * 15 / 100 is
// 87.15, half of that 43.575, so 43.
TEST(Tabstops, StopsInDialogUnits)
{
    Tabprozente viewer = *tabprozenteparsen("15, 26, 37, 48, 57, 65");
    EXPECT_EQ(tabstopsberechnen(viewer, 581, 8),
              (std::vector<int32_t>{43, 75, 107, 139, 165, 188}));
    // Three percentages give three stops; the zero slots behind them add none.
    EXPECT_EQ(tabstopsberechnen(*tabprozenteparsen("15 26 37"), 581, 8),
              (std::vector<int32_t>{43, 75, 107}));
    EXPECT_EQ(tabstopsberechnen(viewer, 400, 8),
              (std::vector<int32_t>{30, 52, 74, 96, 114, 130}));
    EXPECT_EQ(tabstopsberechnen(*tabprozenteparsen("50, 150, 200"), 581, 8),
              (std::vector<int32_t>{145, 435, 581}));
    EXPECT_TRUE(tabstopsberechnen(*tabprozenteparsen("0, 10"), 581, 8).empty());
    // A third argument of zero or less gives an empty list instead of a division by it.
    EXPECT_TRUE(tabstopsberechnen(viewer, 581, 0).empty());
    EXPECT_TRUE(tabstopsberechnen(viewer, 581, -8).empty());
    // A width whose product leaves 32 bits is held at the largest stop.
    EXPECT_EQ(tabstopsberechnen(*tabprozenteparsen("200"), std::numeric_limits<int32_t>::max(), 1),
              (std::vector<int32_t>{std::numeric_limits<int32_t>::max()}));
}
