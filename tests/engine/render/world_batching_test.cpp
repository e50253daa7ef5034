// What lets a busy level view cost few draw calls, checked on pixels: world quads of different
// textures and blends in one draw (the quad atlas and premultiplied blending) that look as they
// did drawn one by one, world text drawn last with its outline, and the sky behind the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "render_fixture.h"

namespace engine {
namespace {

using render_test::Frame;
using render_test::Near;
using render_test::Rgba;

constexpr int kW = 360, kH = 640;
const Color kBackdrop{0.2f, 0.2f, 0.6f, 1};
const Vec3 kCam{0, 0, -10};

void Begin(Renderer& r, const Environment& env = {}) {
    r.SetEnvironment(env);
    r.BeginFrame(kW, kH, kBackdrop);
    r.SetCamera(ViewFromPose(kCam, Quat(1, 0, 0, 0)), PerspectiveLH(60, float(kW) / float(kH), 0.1f, 100), kCam);
}

Rgba Px(const Color& c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 255}; }

// Four quads in depth order, far to near: an alpha-blended red texture, an added green one, a
// half-transparent white one of a third texture and an added one of the first, each over its own
// column. Blended and added quads of three textures take one draw, and every column shows what the
// blending it asked for gives over the backdrop.
TEST(WorldBatching, QuadsOfDifferentTexturesAndBlendsShareADrawAndKeepTheirLook) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    auto red = Texture::Solid("red", {1, 0, 0, 1});
    auto green = Texture::Solid("green", {0, 1, 0, 1});
    auto white = Texture::Solid("white", {1, 1, 1, 1});
    Begin(r);
    r.SubmitBillboard({-3, 0, 3}, {1.4f, 1.4f}, 0, red.get(), {0, 0, 1, 1}, {1, 1, 1, 0.5f}, BlendMode::Alpha);
    r.SubmitBillboard({-1, 0, 2}, {1.2f, 1.2f}, 0, green.get(), {0, 0, 1, 1}, {1, 1, 1, 0.5f}, BlendMode::Additive);
    r.SubmitBillboard({1, 0, 1}, {1.0f, 1.0f}, 0, white.get(), {0, 0, 1, 1}, {1, 1, 1, 0.25f}, BlendMode::Alpha);
    r.SubmitBillboard({3, 0, 0}, {0.9f, 0.9f}, 0, red.get(), {0, 0, 1, 1}, {1, 1, 1, 1}, BlendMode::Additive);
    r.EndFrame();
    const Frame f = render_test::Snapshot(r, kW, kH);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
    auto at = [&](float x, float z) {
        const Vec3 s = r.WorldToScreen({x, 0, z});
        return f.At(int(s.x), int(s.y));
    };
    const Color b = kBackdrop;
    EXPECT_TRUE(Near(at(-3, 3), Px({0.5f + b.r * 0.5f, b.g * 0.5f, b.b * 0.5f, 1}), 3));
    EXPECT_TRUE(Near(at(-1, 2), Px({b.r, b.g + 0.5f, b.b, 1}), 3));
    EXPECT_TRUE(Near(at(1, 1), Px({0.25f + b.r * 0.75f, 0.25f + b.g * 0.75f, 0.25f + b.b * 0.75f, 1}), 3));
    EXPECT_TRUE(Near(at(3, 0), Px({1, b.g, b.b, 1}), 3));
}

// Five overlapping quads of a particle system, submitted nearest first, drawn one by one and as
// one group: the group costs one draw and looks as the single quads did. Quads of one colour
// over a one-coloured texture may keep the order given (blended over each other they give the
// same picture in any order, up to rounding); quads of several colours, or over a texture of
// several colours, are put back to front and give the very same pixels.
TEST(WorldBatching, AParticleGroupLooksAsItsQuadsDidOneByOne) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    auto white = Texture::Solid("white dot", {1, 1, 1, 1});
    std::vector<uint8_t> stripes = {255, 255, 255, 255, 40, 40, 255, 200, 255, 255, 255, 255, 40, 40, 255, 200};
    auto twoColours = std::make_unique<Texture>("stripes", 2, 2, stripes);
    struct Case {
        const char* name;
        const Texture* texture;
        bool sameColour;  // all quads red; otherwise red, green and blue in turn
        int tolerance;
    };
    const Case cases[] = {{"one colour", white.get(), true, 2},
                          {"several colours", white.get(), false, 0},
                          {"one colour over a texture of two", twoColours.get(), true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto colourOf = [&](int i) {
            const float a = 0.35f + 0.12f * float(i);
            if (c.sameColour) return Color(1, 0, 0, a);
            return i % 3 == 0 ? Color(1, 0, 0, a) : i % 3 == 1 ? Color(0, 1, 0, a) : Color(0, 0, 1, a);
        };
        auto at = [](int i) { return Vec3(0.3f * float(i), 0, 4.0f - float(i)); };  // nearest first
        std::vector<Frame> frames;
        for (const bool grouped : {false, true}) {
            Begin(r);
            if (grouped) r.BeginQuadGroup(c.texture, {0, 0, 1, 1}, BlendMode::Alpha, c.sameColour);
            for (int i = 4; i >= 0; --i) {
                if (grouped) r.GroupBillboard(at(i), {3, 3}, 0, colourOf(i));
                else r.SubmitBillboard(at(i), {3, 3}, 0, c.texture, {0, 0, 1, 1}, colourOf(i), BlendMode::Alpha);
            }
            if (grouped) r.EndQuadGroup();
            r.EndFrame();
            EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
            EXPECT_EQ(r.LastFrameStats().items, 5);
            frames.push_back(render_test::Snapshot(r, kW, kH));
        }
        int worst = 0;
        for (int y = 0; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2) {
                const Rgba a = frames[0].At(x, y), b = frames[1].At(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_LE(worst, c.tolerance);
        // The quads were drawn at all: their middle is no longer the backdrop.
        const Vec3 mid = r.WorldToScreen(at(2));
        EXPECT_FALSE(Near(frames[1].At(int(mid.x), int(mid.y)), Px(kBackdrop), 20));
    }
}

// A repeating texture keeps its own: the atlas cannot repeat a picture inside itself.
TEST(WorldBatching, ARepeatingTextureDrawsFromItself) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    auto tiles = std::make_unique<Texture>("tiles", 2, 2, std::vector<uint8_t>(16, 255), TextureFilter::Linear,
                                           TextureWrap::Repeat);
    auto dot = Texture::Solid("dot", {1, 1, 1, 1});
    Begin(r);
    r.SubmitBillboard({-1, 0, 1}, {1, 1}, 0, tiles.get(), {0, 0, 3, 3}, {1, 1, 1, 1});
    r.SubmitBillboard({1, 0, 0}, {1, 1}, 0, dot.get(), {0, 0, 1, 1}, {1, 1, 1, 1});
    r.EndFrame();
    render_test::Snapshot(r, kW, kH);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 2);
}

// World text over a particle nearer the camera stays on top, with a dark outline round white
// glyphs that shows over a white ground, and the label and the particle cost a draw each.
TEST(WorldBatching, WorldTextDrawsLastWithADarkOutline) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    auto dot = Texture::Solid("dot", {1, 1, 1, 1});
    Mesh wall(primitives::Quad(40, 40));
    Material paper("Unlit");
    for (const float outline : {0.0f, 0.07f}) {
        SCOPED_TRACE(outline);
        Begin(r);
        r.Submit(&wall, glm::translate(Mat4(1), Vec3(0, 0, 20)), &paper);
        r.SubmitBillboard({0, 0, -2}, {2.5f, 2.5f}, 0, dot.get(), {0, 0, 1, 1}, {1, 0, 0, 0.8f});
        TextStyle st;
        st.outline = outline;
        r.SubmitWorldText("HEY", {0, 0, 5}, nullptr, 1.5f, st);
        r.EndFrame();
        const Frame f = render_test::Snapshot(r, kW, kH);
        EXPECT_EQ(r.LastFrameStats().drawCalls, 3);
        const Vec3 c = r.WorldToScreen({0, 0, 5});
        auto dark = [](const Rgba& p) { return p.r < 60 && p.g < 60 && p.b < 60; };
        const int darkPixels = f.Count(int(c.x) - 120, int(c.y) - 40, int(c.x) + 120, int(c.y) + 40, dark);
        if (outline == 0) {
            EXPECT_EQ(darkPixels, 0);
        } else {
            EXPECT_GT(darkPixels, 400);
        }
        // The particle, nearer, covers the label's place, yet the glyphs show pure white over it.
        auto white = [](const Rgba& p) { return p.r > 240 && p.g > 240 && p.b > 240; };
        auto reddish = [](const Rgba& p) { return p.r > 200 && p.g < 120; };
        EXPECT_GT(f.Count(0, 0, kW, kH, reddish), 2000);
        EXPECT_GT(f.Count(int(c.x) - 70, int(c.y) - 30, int(c.x) + 70, int(c.y) + 30, white), 300);
    }
}

// Looking level at the horizon: the fog colour at the middle row, the sky colour up high, and an
// opaque box is left as it is; without a sky the clear colour shows.
TEST(WorldBatching, TheSkyBlendsFromTheFogColourAtTheHorizonToTheSkyOverhead) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material black("Unlit");
    black.SetColor("_Color", {0, 0, 0, 1});
    Environment env;
    env.sky = true;
    env.fogColor = {0.9f, 0.8f, 0.7f, 1};
    env.skyColor = {0.1f, 0.3f, 0.9f, 1};
    for (const bool sky : {true, false}) {
        SCOPED_TRACE(sky);
        env.sky = sky;
        Begin(r, env);
        r.Submit(&box, glm::translate(Mat4(1), Vec3(0, -3, 0)), &black);
        r.EndFrame();
        const Frame f = render_test::Snapshot(r, kW, kH);
        const Vec3 boxAt = r.WorldToScreen({0, -3, 0});
        EXPECT_TRUE(Near(f.At(int(boxAt.x), int(boxAt.y)), {0, 0, 0, 255}, 2));
        if (!sky) {
            EXPECT_TRUE(Near(f.At(10, kH - 2), Px(kBackdrop), 2));
            continue;
        }
        EXPECT_EQ(r.LastFrameStats().drawCalls, 2);
        EXPECT_TRUE(Near(f.At(10, kH / 2 + 1), Px(env.fogColor), 4));
        // The top row looks 30 degrees up: most of the way to the sky colour, and bluer row by row.
        const Rgba top = f.At(10, kH - 1), mid = f.At(10, kH * 3 / 4);
        EXPECT_LT(top.r, mid.r);
        EXPECT_GT(top.b, mid.b);
        EXPECT_LT(top.r, 120);
        EXPECT_GT(top.b, 200);
    }
}

}  // namespace
}  // namespace engine
