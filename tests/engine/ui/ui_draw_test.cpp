// What the canvas puts on the screen, read back from an offscreen surface: fill and alpha of
// images, labels where they are anchored, drawing order, sprites of atlases, world sprites.
// Skipped when no GLES 3.0 context can be made.
#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_fixture.h"
#include "engine/text/text_label.h"
#include "engine/ui/sprite_renderer.h"
#include "support/temp_content.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::AddElement;
using ui_test::AddImage;
using ui_test::Anchoring;
using render_test::Frame;
using render_test::Rgba;

namespace {

// One surface per test binary, big enough for every screen here; smaller frames use its corner.
platform::GlSurface* Surface(std::string* why) {
    static std::string error;
    static std::unique_ptr<platform::GlSurface> s = platform::CreateOffscreenSurface(1080, 1920, &error);
    *why = error;
    return s.get();
}

#define REQUIRE_SURFACE()                                      \
    do {                                                       \
        std::string why;                                       \
        if (!Surface(&why)) GTEST_SKIP() << "no GLES 3.0 context: " << why; \
    } while (0)

const Rgba kClear{140, 191, 242, 255};  // the render service's sky colour when no camera draws

// Screen quads land on whole pixels: a tighter default than the renderer tests'.
::testing::AssertionResult NearPx(const Rgba& got, const Rgba& want, int tolerance = 3) {
    return render_test::Near(got, want, tolerance);
}

bool IsWhite(const Rgba& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

struct Screen {
    int w, h;
    float scale;
};
const Screen kScreens[] = {{720, 1280, 1}, {1080, 1920, 1.5f}};

// A runtime whose render service draws into the shared surface.
struct Stage {
    explicit Stage(const std::string& contentDir = "") : rt(Config(contentDir)) {
        std::string error;
        attached = rt.Get<RenderService>().Attach(&error);
        EXPECT_TRUE(attached) << error;
    }
    static RuntimeConfig Config(const std::string& dir) {
        RuntimeConfig c;
        c.contentDir = dir;
        return c;
    }
    Frame Draw(int w, int h) {
        RenderService& rs = rt.Get<RenderService>();
        rs.SetScreenSize(w, h);
        rt.GetInput().SetScreenSize(w, h);
        rs.DrawFrame();
        return Frame(rs.GetRenderer()->ReadPixels(0, 0, w, h), w, h);
    }
    Runtime rt;
    bool attached = false;
};

}  // namespace

TEST(UIDraw, FillCutsAnImageAndAlphaBlendsIt) {
    REQUIRE_SURFACE();
    Stage st;
    GameObject* canvas = ui_test::MakeCanvas(st.rt);
    // A 400x100 bar in the middle, half filled, and a half-transparent white square in a corner.
    GameObject* bar = AddElement(st.rt, canvas, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
    AddImage(bar, {1, 0, 0, 1})->SetFillAmount(0.5f);
    AddImage(AddElement(st.rt, canvas, "Veil", {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 100}}), {1, 1, 1, 0.5f});
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const Frame d = st.Draw(s.w, s.h);
        const int cy = s.h / 2, cx = s.w / 2, half = int(200 * s.scale);
        EXPECT_TRUE(NearPx(d.At(cx - half + 3, cy), {255, 0, 0, 255}));
        EXPECT_TRUE(NearPx(d.At(cx - 3, cy), {255, 0, 0, 255}));
        EXPECT_TRUE(NearPx(d.At(cx + 3, cy), kClear));
        EXPECT_TRUE(NearPx(d.At(cx + half - 3, cy), kClear));
        EXPECT_TRUE(NearPx(d.At(int(70 * s.scale), int(70 * s.scale)), {198, 223, 248, 255}));
    }
    // Fill beyond 1 shows the whole bar; fill 0 and alpha 0 show nothing.
    bar->GetComponent<UIImage>()->SetFillAmount(1.4f);
    EXPECT_TRUE(NearPx(st.Draw(720, 1280).At(360 + 197, 640), {255, 0, 0, 255}));
    bar->GetComponent<UIImage>()->SetFillAmount(0);
    EXPECT_TRUE(NearPx(st.Draw(720, 1280).At(200, 640), kClear));
    bar->GetComponent<UIImage>()->SetFillAmount(1);
    bar->GetComponent<UIImage>()->SetAlpha(0);
    EXPECT_TRUE(NearPx(st.Draw(720, 1280).At(200, 640), kClear));
}

TEST(UIDraw, ScreenLabelAppearsWhereItIsAnchored) {
    REQUIRE_SURFACE();
    Stage st;
    GameObject* canvas = ui_test::MakeCanvas(st.rt);
    // Top-left: a 400x120 box 40 in from the left and 60 down from the top; text centred in it.
    GameObject* box = AddElement(st.rt, canvas, "Score", {{0, 1}, {0, 1}, {0, 1}, {40, -60}, {400, 120}});
    auto* label = box->AddComponent<TextLabel>();
    label->SetText("8888");
    label->SetFontSize(80);
    label->SetColor({1, 1, 1, 1});
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const Frame d = st.Draw(s.w, s.h);
        const int x0 = int(40 * s.scale), x1 = int(440 * s.scale);
        const int y0 = s.h - int(180 * s.scale), y1 = s.h - int(60 * s.scale);
        const int inside = d.Count(x0, y0, x1, y1, IsWhite);
        EXPECT_GT(inside, int(1500 * s.scale * s.scale));  // four glyphs 80 reference pixels tall
        EXPECT_EQ(d.Count(0, 0, s.w, s.h, IsWhite), inside);
        // Centred on the box: as much text left of its middle as right of it, and above as below.
        const int midX = int(240 * s.scale), midY = s.h - int(120 * s.scale);
        const float left = float(d.Count(x0, y0, midX, y1, IsWhite)), below = float(d.Count(x0, y0, x1, midY, IsWhite));
        EXPECT_NEAR(left / float(inside), 0.5f, 0.08f);
        EXPECT_NEAR(below / float(inside), 0.5f, 0.12f);
    }
    label->SetColor({1, 1, 1, 0});
    EXPECT_EQ(st.Draw(720, 1280).Count(0, 0, 720, 1280, IsWhite), 0);
}

// A screen label that stands over the world may carry the world labels' dark outline: the same
// white glyphs, ringed with dark pixels that a plain label does not have.
TEST(UIDraw, AScreenLabelDrawsItsOutlineOnlyWhenAskedTo) {
    REQUIRE_SURFACE();
    Stage st;
    GameObject* canvas = ui_test::MakeCanvas(st.rt);
    GameObject* box = AddElement(st.rt, canvas, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    auto* label = box->AddComponent<TextLabel>();
    label->SetText("3");
    label->SetFontSize(160);
    label->SetColor({1, 1, 1, 1});
    auto isDark = [](const Rgba& p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    const Frame plain = st.Draw(720, 1280);
    label->SetOutlineOnScreen(true);
    const Frame outlined = st.Draw(720, 1280);
    EXPECT_EQ(plain.Count(160, 540, 560, 740, isDark), 0);
    EXPECT_GT(outlined.Count(160, 540, 560, 740, isDark), 400) << "a ring round the digit";
    EXPECT_NEAR(outlined.Count(160, 540, 560, 740, IsWhite), plain.Count(160, 540, 560, 740, IsWhite),
                plain.Count(160, 540, 560, 740, IsWhite) / 5)
        << "the digit itself as before";
}

TEST(UIDraw, LabelsAlignToTheEdgesOfTheirRect) {
    REQUIRE_SURFACE();
    testsupport::TempDir dir;
    // Three 600x100 boxes, one above the other, centred across the screen: (60, y)-(660, y + 100).
    std::string rows;
    const char* aligns[] = {"left", "center", "right"};
    for (int i = 0; i < 3; ++i)
        rows += std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) + R"(", "components": [
          {"type": "UIRect", "_anchoredPosition": [0, )" + std::to_string(200 - 200 * i) + R"(], "_sizeDelta": [600, 100]},
          {"type": "TextLabel", "_text": "88", "_fontSize": 60, "_align": ")" + aligns[i] + R"("}]})";
    dir.Write("build.json", R"(["scenes/s.json"])");
    dir.Write("scenes/s.json", R"({"name": "S", "objects": [{"name": "Overlay", "components": [{"type": "Canvas"}],
      "children": [)" + rows + "]}]}");
    Stage st(dir.Path());
    std::vector<std::string> errors;
    ASSERT_TRUE(st.rt.LoadBuildList(&errors));
    ASSERT_TRUE(st.rt.LoadSceneNow(0, LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
    const Frame d = st.Draw(720, 1280);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(aligns[i]);
        const int y0 = 590 + 200 - 200 * i, y1 = y0 + 100;
        int first = 720, last = -1;
        for (int x = 0; x < 720; ++x)
            if (d.Count(x, y0, x + 1, y1, IsWhite) > 0) first = std::min(first, x), last = std::max(last, x);
        ASSERT_LT(first, last);
        const int textWidth = last - first;
        const int wantFirst = i == 0 ? 60 : i == 1 ? 360 - textWidth / 2 : 660 - textWidth;
        EXPECT_NEAR(first, wantFirst, 8);
    }
}

TEST(UIDraw, ChildrenDrawOverParentsTurnWithThemAndInactiveOnesDrawNothing) {
    REQUIRE_SURFACE();
    Stage st;
    GameObject* canvas = ui_test::MakeCanvas(st.rt);
    GameObject* panel = AddElement(st.rt, canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    AddImage(panel, {0, 0, 1, 1});
    AddImage(AddElement(st.rt, panel, "Green", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}), {0, 1, 0, 1});
    GameObject* hidden = AddElement(st.rt, panel, "Hidden", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    AddImage(hidden, {1, 0, 0, 1});
    hidden->SetActive(false);
    // A needle standing on the centre, turned a quarter counter-clockwise: it points left.
    GameObject* needle = AddElement(st.rt, canvas, "Needle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {10, 300}});
    AddImage(needle, {1, 1, 1, 1});
    needle->transform().SetLocalEulerAngles({0, 0, 90});

    const Frame d = st.Draw(720, 1280);
    EXPECT_TRUE(NearPx(d.At(370, 620), {0, 255, 0, 255}));   // the child over its parent
    EXPECT_TRUE(NearPx(d.At(170, 460), {0, 0, 255, 255}));   // the parent around it
    EXPECT_TRUE(NearPx(d.At(100, 640), {255, 255, 255, 255}));  // the needle, left of the centre
    EXPECT_TRUE(NearPx(d.At(360, 800), {0, 0, 255, 255}));      // not where it stood
    EXPECT_EQ(d.Count(0, 0, 720, 1280, [](const Rgba& p) { return p.r > 200 && p.g < 50 && p.b < 50; }), 0);
}

TEST(UIDraw, ImagesAndWorldSpritesShowTheirSprites) {
    REQUIRE_SURFACE();
    testsupport::TempDir dir;
    dir.Write("ui/pair.atlas.json", R"({"texture": "pair.png", "sprites": {"red": [0, 0, 1, 1], "green": [1, 0, 1, 1]}})");
    // A 2x1 texture: red on the left, green on the right.
    ASSERT_TRUE(WritePng(dir.Path() + "/ui/pair.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}));
    dir.Write("build.json", R"(["scenes/s.json"])");
    dir.Write("scenes/s.json", R"({"name": "S", "objects": [
      {"name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Sign", "position": [0, 2, 0], "components": [{"type": "SpriteRenderer", "_size": [2, 2],
        "_sprite": {"atlas": "ui/pair.atlas.json", "sprite": "green"}}]},
      {"name": "Overlay", "components": [{"type": "Canvas"}], "children": [
        {"name": "Icon", "components": [
          {"type": "UIRect", "_anchorMin": [0, 0], "_anchorMax": [0, 0], "_pivot": [0, 0], "_sizeDelta": [200, 200]},
          {"type": "UIImage", "_sprite": {"atlas": "ui/pair.atlas.json", "sprite": "red"}}]}]}]})");
    Stage st(dir.Path());
    std::vector<std::string> errors;
    ASSERT_TRUE(st.rt.LoadBuildList(&errors));
    ASSERT_TRUE(st.rt.LoadSceneNow(0, LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
    const Frame d = st.Draw(720, 1280);
    EXPECT_TRUE(NearPx(d.At(100, 100), {255, 0, 0, 255}, 8));  // the screen image: the red sprite only
    // The sign 2 units above the camera's axis, 5 ahead: green, above the middle of the screen.
    int green = d.Count(0, 640, 720, 1280, [](const Rgba& p) { return p.g > 200 && p.r < 60; });
    EXPECT_GT(green, 10000);
    EXPECT_EQ(d.Count(0, 0, 720, 600, [](const Rgba& p) { return p.g > 200 && p.r < 60; }), 0);
}
