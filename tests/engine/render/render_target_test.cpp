// What a window's start-up leaves for after its first frame: the renderer's smoothing buffer
// (SetSamples) and the shader programs compiled on first use or by PrepareShaders.
#include <gtest/gtest.h>

#include "render_fixture.h"

using namespace engine;
using render_test::Near;
using render_test::Rgba;

namespace {

// A white quad whose left edge crosses the pixels of column 10 a quarter of the way in: drawn
// single-sampled that column is all white or all black, smoothed it is between.
render_test::Frame DrawEdge(Renderer& r) {
    r.BeginFrame(64, 48, {0, 0, 0, 1});
    r.SubmitUIQuad({10.25f, 0, 40, 48}, {0, 0, 1, 1}, nullptr, {1, 1, 1, 1});
    r.EndFrame();
    return render_test::Snapshot(r, 64, 48);
}

bool Between(const Rgba& p) { return p.r > 30 && p.r < 225; }

}  // namespace

TEST(RenderTarget, SmoothedFramesResolveIntoTheDrawableAndStopWhenAskedTo) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    const render_test::Frame plain = DrawEdge(r);
    EXPECT_EQ(r.Samples(), 0);
    EXPECT_FALSE(Between(plain.At(10, 20)));

    r.SetSamples(4);
    const render_test::Frame smooth = DrawEdge(r);
    EXPECT_GT(r.Samples(), 0) << "llvmpipe makes multisampled buffers";
    r.SetSamples(0);
    ASSERT_GT(smooth.At(30, 20).r, 0) << "nothing was resolved into the drawable";
    EXPECT_TRUE(Near(smooth.At(30, 20), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(Near(smooth.At(5, 20), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(Between(smooth.At(10, 20))) << smooth.At(10, 20).r;

    // Back to single samples: the next frame draws straight into the drawable again.
    const render_test::Frame again = DrawEdge(r);
    EXPECT_EQ(r.Samples(), 0);
    EXPECT_TRUE(Near(again.At(10, 20), plain.At(10, 20), 0));
}

// The first frame of a splash draws with the screen's program alone; a world program is compiled
// when something first draws with it, and PrepareShaders compiles the rest ahead of need.
TEST(RenderTarget, ProgramsCompileOnFirstUseOrWhenPrepared) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    std::string error;
    EXPECT_TRUE(r.PrepareShaders(&error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(r.PrepareShaders(&error)) << "a second call has nothing left to do";
    // A fresh renderer on the same context draws UI before anything else is compiled.
    Renderer fresh;
    ASSERT_TRUE(fresh.Init(&error)) << error;
    fresh.BeginFrame(64, 48, {0, 0, 1, 1});
    fresh.SubmitUIQuad({0, 0, 32, 48}, {0, 0, 1, 1}, nullptr, {1, 0, 0, 1});
    fresh.EndFrame();
    const render_test::Frame f = render_test::Snapshot(fresh, 64, 48);
    EXPECT_TRUE(Near(f.At(10, 10), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(f.At(50, 10), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(fresh.PrepareShaders(&error)) << error;
}
