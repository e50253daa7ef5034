// Screen quads, filled images and text at phone screen sizes, and world text and sprites.
#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "render_fixture.h"

using namespace engine;
using render_test::Frame;
using render_test::Near;
using render_test::Rgba;

namespace {

// Opaque black, so in tests that clear to it any pixel with a bright channel was drawn by the
// test.
const Color kClear{0, 0, 0, 1};

// The high bar on all three channels keeps glyph interiors and drops most of their soft edges.
bool IsWhite(const Rgba& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
// One channel above 40 is enough, so partly covered edge pixels count too. Checks that nothing
// strays outside an area use this looser test where they can.
bool IsLit(const Rgba& p) { return p.r > 40 || p.g > 40 || p.b > 40; }

struct Screen {
    int w, h;
};
// Both are 9:16, and the second fills the shared surface exactly.
const Screen kScreens[] = {{720, 1280}, {1080, 1920}};

}  // namespace

TEST(RenderUI, ImageWithHalfFillCoversTheLeftHalfOfItsRect) {
    // Has to come before the renderer is dereferenced: it returns from the test when the surface
    // or the renderer is missing.
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        // A bar across the middle of the screen, laid out in fractions of the screen.
        const Vec4 rect{s.w * 0.1f, s.h * 0.5f, s.w * 0.8f, s.h * 0.05f};
        r.BeginFrame(s.w, s.h, kClear);
        r.SubmitUIQuad(rect, {0, 0, 1, 1}, nullptr, {1, 0.5f, 0, 1}, 0.5f);
        r.EndFrame();
        Frame f(r.ReadPixels(0, 0, s.w, s.h), s.w, s.h);
        // The rect holds x, y, width, height, so rect.w is the bar's height and rect.z its width.
        // On 720 x 1280 the bar spans x 72 to 648 and y 640 to 704, which gives mid = 360 and y =
        // 672.
        const int y = int(rect.y + rect.w * 0.5f);
        const int mid = int(rect.x + rect.z * 0.5f);
        // Samples sit two pixels off each edge so that truncating to int cannot move them across
        // it. On the small screen they are x = 74 and 358 inside the fill, then 362 and 646 in the
        // empty half.
        EXPECT_TRUE(Near(f.At(int(rect.x) + 2, y), {255, 128, 0, 255}, 2));
        EXPECT_TRUE(Near(f.At(mid - 2, y), {255, 128, 0, 255}, 2));
        EXPECT_TRUE(Near(f.At(mid + 2, y), {0, 0, 0, 255}, 0));
        EXPECT_TRUE(Near(f.At(int(rect.x + rect.z) - 2, y), {0, 0, 0, 255}, 0));
        EXPECT_TRUE(Near(f.At(int(rect.x) + 2, int(rect.y) - 2), {0, 0, 0, 255}, 0));
        EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
    }
}

TEST(RenderUI, FillShowsTheMatchingPartOfTheTexture) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    // Left half red, right half green (4 x 1 pixels, nearest filtering).
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // Nearest filtering keeps the red to green step sharp, so the colours can be compared with no
    // tolerance.
    Texture tex("halves", 4, 1, px, TextureFilter::Nearest);
    r.BeginFrame(400, 100, kClear);
    // The fill ends at x = 300 and the texture keeps its full-width scale, so red meets green at x
    // = 200. The sample at x = 250 reads u = 0.625, and x = 350 is past the fill.
    r.SubmitUIQuad({0, 0, 400, 100}, {0, 0, 1, 1}, &tex, {1, 1, 1, 1}, 0.75f);
    r.EndFrame();
    Frame f(r.ReadPixels(0, 0, 400, 100), 400, 100);
    EXPECT_TRUE(Near(f.At(100, 50), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(f.At(250, 50), {0, 255, 0, 255}, 0));  // not squeezed: 0.75 of the texture
    EXPECT_TRUE(Near(f.At(350, 50), {0, 0, 0, 255}, 0));
}

TEST(RenderUI, ImageAlphaBlendsAndLaterQuadsDrawOnTop) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    r.BeginFrame(200, 200, {0, 0, 1, 1});
    r.SubmitUIQuad({0, 0, 100, 200}, {0, 0, 1, 1}, nullptr, {1, 1, 1, 1});
    // Overlaps the white quad from x = 50 to 100. Half red over white gives (255, 128, 128), and
    // half red over the blue clear gives (128, 0, 128). Drawn in the other order, the opaque white
    // would hide the red at x = 75.
    r.SubmitUIQuad({50, 0, 150, 200}, {0, 0, 1, 1}, nullptr, {1, 0, 0, 0.5f});
    r.EndFrame();
    Frame f(r.ReadPixels(0, 0, 200, 200), 200, 200);
    EXPECT_TRUE(Near(f.At(25, 100), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(Near(f.At(75, 100), {255, 128, 128, 255}, 2));
    EXPECT_TRUE(Near(f.At(150, 100), {128, 0, 128, 255}, 2));
    // Same (blank) texture: one batch.
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
}

TEST(RenderUI, ScreenTextAppearsWhereItIsAnchored) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    const Font* font = r.DefaultFont();
    ASSERT_NE(font, nullptr);
    struct Anchor {
        HAlign h;
        VAlign v;
        float ax, ay;  // fraction of the text box at the anchor point
    } anchors[] = {{HAlign::Center, VAlign::Middle, 0.5f, 0.5f},
                   {HAlign::Left, VAlign::Bottom, 0.0f, 0.0f},
                   {HAlign::Right, VAlign::Top, 1.0f, 1.0f}};
    for (const Screen& s : kScreens) {
        for (const Anchor& a : anchors) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " anchor " << a.ax << "," << a.ay);
            const float size = 64.0f * float(s.h) / 1280.0f;  // scales with the screen
            const Vec2 at{s.w * 0.5f, s.h * 0.75f};
            const Vec2 box = font->Measure("SCORE 1234", size);
            r.BeginFrame(s.w, s.h, kClear);
            TextStyle st;
            st.pixelSize = size;
            st.align = a.h;
            st.valign = a.v;
            r.SubmitText("SCORE 1234", at, st);
            r.EndFrame();
            Frame f(r.ReadPixels(0, 0, s.w, s.h), s.w, s.h);
            // The box's bottom-left corner is the anchor point less its fraction of the box, with
            // y going up. Right and Top (1, 1) therefore put the whole box left of and below the
            // point, while Left and Bottom (0, 0) start it there.
            const int x0 = int(at.x - box.x * a.ax), y0 = int(at.y - box.y * a.ay);
            const int x1 = x0 + int(box.x), y1 = y0 + int(box.y);
            const int inside = f.Count(x0, y0, x1, y1, IsWhite);
            const int all = f.Count(0, 0, s.w, s.h, IsLit);
            EXPECT_GT(inside, int(box.x * box.y * 0.15f));  // glyphs cover a good part of the box
            // The padded window is part of the frame and can never hold more lit pixels than the
            // whole, so >= really demands equality. The two pixels of padding absorb the int
            // truncation and soft glyph edges.
            EXPECT_GE(f.Count(x0 - 2, y0 - 2, x1 + 2, y1 + 2, IsLit), all);  // and nothing outside it
            // Ten characters in about five and a half line heights: the size is what was asked.
            EXPECT_NEAR(box.y, size, size * 0.02f);
            // For size 64 the width must lie between 288 and 448 pixels.
            EXPECT_GT(box.x, size * 4.5f);
            EXPECT_LT(box.x, size * 7.0f);
        }
    }
}

TEST(RenderUI, TextColourAndAlphaAreApplied) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    TextStyle st;
    st.pixelSize = 120;
    st.color = {1, 1, 0, 0.5f};
    r.BeginFrame(600, 200, {0, 0, 1, 1});
    r.SubmitText("\xE2\x96\x88I", {300, 100}, st);  // U+2588 is not in the atlas: drawn as '?'
    r.EndFrame();
    Frame f(r.ReadPixels(0, 0, 600, 200), 600, 200);
    // The stem of the I, fully covered: half yellow over blue.
    const int yellowish = f.Count(0, 0, 600, 200, [](const Rgba& p) {
        // Half of (255, 255, 0) plus half of (0, 0, 255) is mid grey. A partly covered edge pixel
        // keeps more blue and less red and green, so only nearly full coverage passes. Near does
        // not compare alpha.
        return Near(p, {128, 128, 128, 255}, 6);
    });
    EXPECT_GT(yellowish, 500);
}

TEST(RenderUI, WorldTextFacesTheCameraAtItsPosition) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    const int w = 720, h = 1280;
    const Vec3 cam{0, 0, -10};
    const Mat4 proj = PerspectiveLH(60, float(w) / float(h), 0.1f, 100);
    struct Case {
        Vec3 pos;
        bool billboard;
    } cases[] = {{{2, 3, 0}, true}, {{-2, -3, 5}, true}, {{0, 2, 0}, false}};
    for (const Case& c : cases) {
        r.BeginFrame(w, h, kClear);
        r.SetCamera(ViewFromPose(cam, Quat(1, 0, 0, 0)), proj, cam);
        TextStyle st;
        const Quat facing(1, 0, 0, 0);
        // A null rotation asks for a billboard. The third case passes the identity instead, which
        // is also the camera's rotation, so that text faces the camera too and the same checks fit
        // all cases.
        r.SubmitWorldText("$500", c.pos, c.billboard ? nullptr : &facing, 1.0f, st);
        r.EndFrame();
        Frame f(r.ReadPixels(0, 0, w, h), w, h);
        const Vec4 clip = proj * ViewFromPose(cam, Quat(1, 0, 0, 0)) * Vec4(c.pos, 1);
        // Dividing by w gives -1 to 1, which is then scaled to pixels from the bottom-left, the
        // origin Frame::At uses. The point (2, 3, 0) lands near (582, 973).
        const Vec2 p{(clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h};
        // The height in pixels of one world unit, the text size asked for, at the text's depth.
        // The camera looks straight along +z, so depth is the difference in z: about 111 pixels at
        // z = 0 and 74 at z = 5.
        const float lineHeightPx = proj[1][1] * h * 0.5f / (c.pos.z - cam.z);
        const int near = f.Count(int(p.x - lineHeightPx * 2), int(p.y - lineHeightPx * 0.6f),
                                 int(p.x + lineHeightPx * 2), int(p.y + lineHeightPx * 0.6f), IsWhite);
        const int all = f.Count(0, 0, w, h, IsWhite);
        EXPECT_GT(near, int(lineHeightPx * lineHeightPx * 0.3f)) << c.pos.x << "," << c.pos.y;
        // No white pixel may lie outside the window round the projected point, so text drawn at a
        // wrong place or far too large fails.
        EXPECT_EQ(near, all);
    }
}

TEST(RenderUI, SpritesAndBillboardsDrawInOneBatchPerTexture) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    auto tex = Texture::Solid("dot", {1, 1, 1, 1});
    const Vec3 cam{0, 0, -10};
    r.BeginFrame(360, 640, kClear);
    r.SetCamera(ViewFromPose(cam, Quat(1, 0, 0, 0)), PerspectiveLH(60, 360.0f / 640.0f, 0.1f, 100), cam);
    // Fills a grid of 5 columns and 10 rows, with depths cycling from 0 to 6, so submission order
    // is not depth order.
    for (int i = 0; i < 50; ++i)
        r.SubmitBillboard({float(i % 5) - 2, float(i / 5) - 5, float(i % 7)}, {0.3f, 0.3f}, float(i * 10), tex.get(),
                          {0, 0, 1, 1}, {1, 0.5f, 0, 1}, BlendMode::Additive);
    // An opaque green unit square centred on the origin, which projects to the middle of the
    // frame.
    r.SubmitSprite(Mat4(1), {1, 1}, {0.5f, 0.5f}, tex.get(), {0, 0, 1, 1}, {0, 1, 0, 1});
    r.EndFrame();
    Frame f(r.ReadPixels(0, 0, 360, 640), 360, 640);
    EXPECT_LE(r.LastFrameStats().drawCalls, 3);  // the sprite may sort between billboards
    // Billboard 27 sits at (0, 0, 6), straight behind this pixel. Pure green shows that the nearer
    // sprite covered it; added on top, the billboard would have brought in red.
    EXPECT_TRUE(Near(f.At(180, 320), {0, 255, 0, 255}, 2));
}
