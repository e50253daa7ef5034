// GL surfaces: the offscreen surface and the window make GLES 3.0 contexts the renderer can draw
// into, beside each other in one process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/sdl/sdl_window.h"
#include "render_fixture.h"

using namespace engine;

// Runs after or before the shared surface's tests in the same process: everything made on the
// other context is made and destroyed here, and the shared context is current again at the end.
TEST(RenderSurface, ASecondOffscreenSurfaceDrawsAndReadsBack) {
    std::string error;
    {
        auto surface = platform::CreateOffscreenSurface(64, 48, &error);
        if (!surface) GTEST_SKIP() << "no EGL context: " << error;
        EXPECT_EQ(surface->Description().rfind("EGL ", 0), 0u) << surface->Description();
        EXPECT_EQ(surface->Width(), 64);
        EXPECT_EQ(surface->Height(), 48);
        Renderer r;
        ASSERT_TRUE(r.Init(&error)) << error;
        r.BeginFrame(64, 48, {0, 0, 1, 1});
        r.SubmitUIQuad({0, 0, 32, 48}, {0, 0, 1, 1}, nullptr, {1, 0, 0, 1});
        r.EndFrame();
        render_test::Frame f = render_test::Snapshot(r, 64, 48);
        EXPECT_TRUE(render_test::Near(f.At(10, 10), {255, 0, 0, 255}, 0));
        EXPECT_TRUE(render_test::Near(f.At(50, 10), {0, 0, 255, 255}, 0));
    }
    if (auto& gl = render_test::SharedGl(); gl.surface) {
        EXPECT_TRUE(gl.surface->MakeCurrent());
    }
}

TEST(RenderSurface, SharedOffscreenSurfaceDescribesItsContext) {
    REQUIRE_GL();
    const auto& s = *render_test::SharedGl().surface;
    EXPECT_EQ(s.Width(), 1080);
    EXPECT_EQ(s.Height(), 1920);
    EXPECT_NE(s.Description().find("OpenGL ES 3"), std::string::npos) << s.Description();
    std::cout << "offscreen context: " << s.Description() << "\n";
}

// With no display here a window can only open on SDL's offscreen driver (asked for by name),
// whose screen is smaller than a portrait phone: the window must shrink to fit and keep its shape.
TEST(RenderSurface, WindowShrinksToFitTheDisplayKeepingPortraitShape) {
    REQUIRE_GL();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    platform::WindowOptions o;
    auto win = platform::CreateWindowSurface(o, &error);
    ASSERT_TRUE(win) << error;
    EXPECT_LE(win->Height(), 1280);
    EXPECT_NEAR(float(win->Width()) / float(win->Height()), 720.0f / 1280.0f, 0.01f);
    struct Sink : platform::EventSink {} sink;
    EXPECT_TRUE(win->PumpEvents(sink));
    EXPECT_FALSE(win->Paused());
    win.reset();
    EXPECT_TRUE(render_test::SharedGl().surface->MakeCurrent());
}
