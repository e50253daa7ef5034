// The wall-clock frame times every real-time backend steps with.
#include <gtest/gtest.h>

#include "engine/app/frame_loop.h"

namespace engine {
namespace {

TEST(FrameClock, FirstTickIsOneFrameThenDeltasAreMeasuredAndLongStallsClamped) {
    FrameClock clock;
    EXPECT_DOUBLE_EQ(clock.Tick(100.0), 1.0 / 60.0);  // nothing to measure from yet
    EXPECT_DOUBLE_EQ(clock.Tick(100.02), 100.02 - 100.0);
    EXPECT_DOUBLE_EQ(clock.Tick(100.1), 100.1 - 100.02);  // under the limit: as measured
    EXPECT_DOUBLE_EQ(clock.Tick(105.0), kMaxFrameDelta);   // a stall is one slow frame
    EXPECT_DOUBLE_EQ(clock.Tick(105.01), 105.01 - 105.0);  // and the next frame counts from it
}

TEST(FrameClock, RestartDropsTheTimeAway) {
    FrameClock clock;
    clock.Restart(10.0);
    EXPECT_DOUBLE_EQ(clock.Tick(10.05), 10.05 - 10.0);  // a restarted clock measures from the restart
    clock.Restart(60.0);  // hidden for most of a minute
    EXPECT_DOUBLE_EQ(clock.Tick(60.01), 60.01 - 60.0);
}

}  // namespace
}  // namespace engine
