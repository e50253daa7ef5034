// The run's random numbers: half-open ranges, and the same sequence for the same seed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
std::vector<int> Draw(uint32_t seed, int n, int lo, int hi) {
    RuntimeConfig cfg;
    cfg.seed = seed;
    Runtime rt(cfg);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(rt.RandomRange(lo, hi));
    return out;
}
}  // namespace

TEST(RandomRange, StaysInItsHalfOpenRangeAndReachesBothEnds) {
    const std::vector<int> v = Draw(1, 2000, -2, 3);
    bool sawLow = false, sawHigh = false;
    for (int x : v) {
        EXPECT_GE(x, -2);
        EXPECT_LT(x, 3);
        sawLow |= x == -2;
        sawHigh |= x == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives its lower end, as there is nothing else to give.
    EXPECT_EQ(Draw(1, 1, 5, 5)[0], 5);
}

TEST(RandomRange, TheSeedDecidesTheSequence) {
    EXPECT_EQ(Draw(7, 50, 0, 1000), Draw(7, 50, 0, 1000));
    EXPECT_NE(Draw(7, 50, 0, 1000), Draw(8, 50, 0, 1000));
}
