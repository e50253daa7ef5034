// Price texts: the bucket (none, K, M), the sign, and the float in the general format with
// at most 7 significant digits.
#include <gtest/gtest.h>

#include <limits>

#include "game/helpers/currency_utils.h"

using game::helpers::CurrencyUtils;

namespace {

struct PriceCase {
    float price;
    const char* text;
};

}  // namespace

TEST(CurrencyUtilsTest, ConvertPriceToString) {
    const PriceCase cases[] = {
        {0, "$0"},
        {-0.0f, "$0"},
        {100, "$100"},
        {999, "$999"},
        {999.5f, "$999.5"},
        {1000, "$1K"},
        {1500, "$1.5K"},
        {12345, "$12.345K"},
        {999999, "$999.999K"},
        {1000000, "$1M"},
        {2500000, "$2.5M"},
        {12345678, "$12.34568M"},  // 7 significant digits
        {-150, "-$150"},
        {-250, "-$250"},
        {-1500, "-$1.5K"},
        {-2500000, "-$2.5M"},
        {0.5f, "$0.5"},
        {0.1f, "$0.1"},         // the float is 0.100000001..., rounded away
        {0.3f + 0.6f, "$0.9"},  // 0.90000004 as a float
        {1.0f / 3.0f, "$0.3333333"},
        {0.0001f, "$0.0001"},   // the last value without an exponent
        {0.00005f, "$5E-05"},
        {-0.00001234f, "-$1.234E-05"},
        {999.99994f, "$999.9999"},
        {999999.94f, "$999.9999K"},  // the largest amount in the K bucket
        {9999999.0f, "$9.999999M"},
        {1.0e13f, "$1E+07M"},
        {1.2345678e13f, "$1.234568E+07M"},
    };
    for (const PriceCase& c : cases) EXPECT_EQ(CurrencyUtils::ConvertPriceToString(c.price), c.text) << c.price;
}

TEST(CurrencyUtilsTest, ExactHalvesRoundAwayFromZero) {
    // 100.03125 and 100.09375 are exact floats with 8 significant digits.
    EXPECT_EQ(CurrencyUtils::FormatGeneral(100.03125f), "100.0313");
    EXPECT_EQ(CurrencyUtils::FormatGeneral(100.09375f), "100.0938");
    EXPECT_EQ(CurrencyUtils::FormatGeneral(9999999.5f), "1E+07");  // the carry lifts the exponent
}

TEST(CurrencyUtilsTest, NonFiniteAmountsAreSpelledOut) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(CurrencyUtils::ConvertPriceToString(inf), "$InfinityM");
    EXPECT_EQ(CurrencyUtils::ConvertPriceToString(-inf), "-$InfinityM");
    EXPECT_EQ(CurrencyUtils::ConvertPriceToString(std::numeric_limits<float>::quiet_NaN()), "-$NaN");
}
