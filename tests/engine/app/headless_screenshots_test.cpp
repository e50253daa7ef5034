// A headless run that saves screenshots draws only the frames it saves: the simulation steps
// every frame, the renderer draws two, and the pictures are still those of their times.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "support/temp_content.h"

namespace engine {
namespace {

TEST(HeadlessScreenshots, OnlyTheSavedFramesAreDrawn) {
    testsupport::TempDir dir;
    RunOptions o;
    o.headless = true;
    o.contentDir = TUNERUN_DEMO_CONTENT_DIR;
    o.dataDir = dir.Path() + "/data";
    o.seconds = 1.0;
    o.width = 180;
    o.height = 320;
    // Both times lie inside the one-second run, so neither picture may still be pending when the
    // loop ends.
    o.screenshots = {{0.25, dir.Path() + "/a.png"}, {0.75, dir.Path() + "/b.png"}};
    std::string error;
    // Declared before the run and the loop, so it is destroyed after both. Where no GLES context
    // can be made, the test is skipped, not failed.
    auto surface = platform::CreateOffscreenSurface(o.width, o.height, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;
    GameRun run(o);
    int code = 0;
    ASSERT_TRUE(run.Setup(&error, &code)) << error;
    FrameLoop loop(run, ScreenshotFrames::Saved);
    ASSERT_TRUE(loop.Start(o.width, o.height, MouseDrag::MouseOnly, &error)) << error;
    auto& rs = run.GetRuntime().Get<RenderService>();
    int frames = 0;
    while (loop.Frame(run.FrameDelta())) ++frames;
    // Counts the Frame calls that returned true: one second in steps of 1/60.
    EXPECT_EQ(frames, 60);
    EXPECT_FALSE(loop.ScreenshotsPending());
    // Set against the 60 frames above, this means 58 were stepped without being drawn.
    EXPECT_EQ(rs.FramesDrawn(), 2);
    // The size shows only that a picture was written, not what is in it.
    EXPECT_GT(std::filesystem::file_size(dir.Path() + "/a.png"), 100u);
    EXPECT_GT(std::filesystem::file_size(dir.Path() + "/b.png"), 100u);
}

// A window draws every frame.
TEST(HeadlessScreenshots, AWindowedRunDrawsEveryFrame) {
    testsupport::TempDir dir;
    RunOptions o;
    o.contentDir = TUNERUN_DEMO_CONTENT_DIR;
    o.dataDir = dir.Path() + "/data";
    o.frames = 10;
    o.dt = 1.0 / 60;
    std::string error;
    auto surface = platform::CreateOffscreenSurface(180, 320, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;
    GameRun run(o);
    int code = 0;
    ASSERT_TRUE(run.Setup(&error, &code)) << error;
    // The same mode as in the test above, but this run is not headless and asks for no
    // screenshots, and all ten frames are expected to be drawn.
    FrameLoop loop(run, ScreenshotFrames::Saved);
    ASSERT_TRUE(loop.Start(180, 320, MouseDrag::MouseOnly, &error)) << error;
    // The work is all in the condition; Frame returns false once the ten frames are done.
    while (loop.Frame(run.FrameDelta())) {
    }
    EXPECT_EQ(run.GetRuntime().Get<RenderService>().FramesDrawn(), 10);
}

}  // namespace
}  // namespace engine
