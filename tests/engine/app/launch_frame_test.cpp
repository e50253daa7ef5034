// A window's first picture is the launch screen: the start-up scene drawn once before the first
// frame runs, while that frame is still to load the player's level. It is drawn from what the
// run's set-up made, and the run itself goes on as if it had never been drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "support/temp_content.h"

namespace engine {
namespace {

constexpr int kW = 360, kH = 640;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A returning player at level 1 (build index 4) for 30 frames, with or without the launch frame;
// returns the trace.
std::string Play(bool launchFrame, std::vector<uint8_t>* launchPixels, bool* levelLoadedAtLaunch) {
    testsupport::TempDir dir;
    RunOptions o;
    o.contentDir = TUNERUN_CONTENT_DIR;
    o.dataDir = dir.Path() + "/data";
    o.level = 4;
    o.frames = 30;
    o.dt = 1.0 / 60;
    o.width = kW;
    o.height = kH;
    o.traceFile = dir.Path() + "/trace.jsonl";
    GameRun run(o);
    std::string error;
    int code = 0;
    EXPECT_TRUE(run.Setup(&error, &code)) << error;
    FrameLoop loop(run, ScreenshotFrames::NotSaved);
    EXPECT_TRUE(loop.Start(kW, kH, MouseDrag::MouseOnly, &error)) << error;
    auto& rs = run.GetRuntime().Get<RenderService>();
    if (launchFrame) {
        EXPECT_TRUE(loop.DrawLaunchFrame());
        *launchPixels = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
        *levelLoadedAtLaunch = run.GetRuntime().FindObject("Level01/GameManager") != nullptr;
        EXPECT_EQ(run.FramesRun(), 0);
        loop.AfterFirstPicture(4);
    }
    while (loop.Frame(run.FrameDelta())) {
    }
    EXPECT_EQ(run.GetRuntime().FindObject("Level01/GameManager") != nullptr, true) << "the level loads in the first frame";
    run.Finish(0);
    return ReadAll(o.traceFile);
}

TEST(LaunchFrame, ShowsTheLaunchScreenBeforeTheLevelLoadsAndChangesNothingOfTheRun) {
    std::string error;
    auto surface = platform::CreateOffscreenSurface(kW, kH, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;
    std::vector<uint8_t> px;
    bool levelLoaded = true;
    const std::string withLaunch = Play(true, &px, &levelLoaded);
    EXPECT_FALSE(levelLoaded) << "the launch frame waited for the level";
    ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
    // The splash's night blue fills the screen, and the title's yellow is on it.
    auto at = [&](int x, int y) { return px.data() + (size_t(y) * kW + size_t(x)) * 4; };
    const uint8_t* corner = at(5, 5);
    EXPECT_NEAR(corner[0], 26, 3);
    EXPECT_NEAR(corner[1], 31, 3);
    EXPECT_NEAR(corner[2], 51, 3);
    int yellow = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (const uint8_t* p = at(x, y); p[0] > 200 && p[1] > 150 && p[2] < 80) ++yellow;
    EXPECT_GT(yellow, 500) << "no title on the launch screen";

    std::vector<uint8_t> unused;
    const std::string without = Play(false, &unused, &levelLoaded);
    EXPECT_FALSE(withLaunch.empty());
    EXPECT_EQ(withLaunch, without) << "the launch frame changed the run's trace";
}

}  // namespace
}  // namespace engine
