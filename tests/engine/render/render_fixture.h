// Shared by the renderer tests: one offscreen GL surface per test binary (big enough for the
// largest screen tested; smaller frames use its bottom-left corner) and helpers that read pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/headless/offscreen_surface.h"
#include "engine/render/renderer.h"

namespace render_test {

struct Gl {
    std::unique_ptr<engine::platform::GlSurface> surface;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;
};

inline Gl& SharedGl() {
    static Gl gl = [] {
        Gl g;
        g.surface = engine::platform::CreateOffscreenSurface(1080, 1920, &g.error);
        if (g.surface) {
            g.renderer = std::make_unique<engine::Renderer>();
            std::string err;
            if (!g.renderer->Init(&err) || !g.renderer->DefaultFont()) {
                g.error = "renderer: " + err;
                if (!g.renderer->IsReady()) g.renderer.reset();
            }
        }
        return g;
    }();
    return gl;
}

// Skips where no context can be made; a renderer that will not start on one is a failure.
#define REQUIRE_GL()                                                                    \
    do {                                                                                \
        if (!render_test::SharedGl().surface)                                           \
            GTEST_SKIP() << "no GLES 3.0 context: " << render_test::SharedGl().error;   \
        ASSERT_TRUE(render_test::SharedGl().renderer) << render_test::SharedGl().error; \
    } while (0)

struct Rgba {
    int r, g, b, a;
};

class Frame {
public:
    Frame(std::vector<uint8_t> px, int w, int h) : px_(std::move(px)), w_(w), h_(h) {}
    // (x, y) from the bottom-left.
    Rgba At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(w_) + size_t(x)) * 4;
        return {px_[i], px_[i + 1], px_[i + 2], px_[i + 3]};
    }
    Rgba AtFraction(float fx, float fy) const { return At(int(fx * float(w_ - 1)), int(fy * float(h_ - 1))); }
    // Pixels in the rectangle [x0, x1) x [y0, y1) for which `pred` holds.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    std::vector<uint8_t> px_;
    int w_, h_;
};

// Reads the frame back, and fails the test if GL reported an error while it was drawn.
inline Frame Snapshot(const engine::Renderer& r, int w, int h) {
    EXPECT_EQ(r.TakeGlErrors(), "");
    return Frame(r.ReadPixels(0, 0, w, h), w, h);
}

inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 8) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace render_test
