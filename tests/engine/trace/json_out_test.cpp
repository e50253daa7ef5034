// Trace numbers: the shortest text that reads back as the same float, in plain notation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/trace/json_out.h"

TEST(JsonOut, FloatsAreShortestRoundTripInPlainNotation) {
    // Floats near 123456789 lie 8 apart, so it is stored as 123456792; 12345679 plus a filler zero
    // already reads back to it.
    const struct {
        float v;
        const char* text;
    } cases[] = {{0, "0"},         {150, "150"},           {0.1f, "0.1"},          {-2.5f, "-2.5"},
                 {0.001f, "0.001"}, {1.0f / 3, "0.33333334"}, {123456789.f, "123456790"}, {1e-9f, "1e-09"}};
    for (const auto& c : cases) {
        const std::string s = engine::json_out::FormatFloat(c.v);
        EXPECT_EQ(s, c.text);
        // Compared exactly, since a tolerance would hide a lost digit.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), c.v);
    }
}

TEST(JsonOut, StringsAreEscaped) {
    std::string out;
    engine::json_out::AppendString(out, std::string("a\"b\\c\n\x01"));
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001\"");
}
