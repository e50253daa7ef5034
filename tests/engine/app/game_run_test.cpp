// One run as the platforms drive it: the clock the window's screenshots are matched against and
// the frames counted, with a fixed delta and with real time.
#include "engine/app/game_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_content.h"

namespace engine {
namespace {

TEST(GameRunClock, NowIsTheStartOfTheNextFrameWithAFixedOrARealDelta) {
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed delta" : "real time");
        testsupport::TempDir dir;
        RunOptions o;
        o.contentDir = TUNERUN_DEMO_CONTENT_DIR;
        o.dataDir = dir.Path() + "/data";
        o.dt = fixed ? std::optional<double>(0.25) : std::nullopt;
        GameRun run(o);
        std::string error;
        int code = 0;
        ASSERT_TRUE(run.Setup(&error, &code)) << error;
        EXPECT_EQ(run.Now(), 0);
        // A frame that is about to run at Now() is the one a screenshot at that time shows.
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(run.Now(), 0.25 * f);
            ASSERT_TRUE(run.Step(0.25));
            EXPECT_EQ(run.GetRuntime().GetTime().unscaledTime, 0.25 * f) << "frame " << f;
            EXPECT_EQ(run.FramesRun(), f + 1);
        }
        EXPECT_EQ(run.Now(), 0.75);
    }
}

TEST(GameRunClock, AStepThatStopsTheRunRunsNoFrame) {
    testsupport::TempDir dir;
    RunOptions o;
    o.headless = true;
    o.contentDir = TUNERUN_DEMO_CONTENT_DIR;
    o.dataDir = dir.Path() + "/data";
    o.seconds = 0.5;
    GameRun run(o);
    std::string error;
    int code = 0;
    ASSERT_TRUE(run.Setup(&error, &code)) << error;
    int steps = 0;
    while (run.Step(run.FrameDelta())) ++steps;
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(run.FramesRun(), 30);
}

}  // namespace
}  // namespace engine
