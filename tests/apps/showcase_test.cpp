// The showcase scene (tests/fixtures/showcase, a content folder of its own) as a designer sees
// it: `tunerun --headless --screenshot 1:showcase.png` draws it, and the picture is checked
// where the scene puts things. The places come from the same scene run in this process without
// a renderer (the camera brain, the layout and WorldToScreen need none), so moving a prop in the
// scene moves the pixel the test reads. The screenshot is left in the build folder to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/anim/animator.h"
#include "engine/camera/camera_brain.h"
#include "engine/graphics/render_service.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_rect.h"
#include "support/temp_content.h"

namespace fs = std::filesystem;
using namespace engine;
using testsupport::Quoted;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr float kDt = 1.0f / 60;
constexpr double kShotSeconds = 1.0;

std::string FixtureDir() { return std::string(TUNERUN_SOURCE_DIR) + "/tests/fixtures/showcase"; }

struct Rgb {
    float r = 0, g = 0, b = 0;
};

class Picture {
public:
    bool Load(const std::string& file) {
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &w_, &h_, &n, 3);
        if (!data) return false;
        pixels_.assign(data, data + size_t(w_) * size_t(h_) * 3);
        stbi_image_free(data);
        return true;
    }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // A pixel by screen coordinates (bottom-left origin, as the engine counts them).
    Rgb At(int x, int y) const {
        const size_t i = (size_t(h_ - 1 - y) * size_t(w_) + size_t(x)) * 3;
        return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f};
    }
    // The mean of a (2r+1)² square, so one stray texel does not decide a check.
    Rgb Mean(const Vec2& p, int r = 3) const {
        Rgb sum;
        int n = 0;
        for (int y = int(p.y) - r; y <= int(p.y) + r; ++y)
            for (int x = int(p.x) - r; x <= int(p.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                const Rgb c = At(x, y);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
            }
        if (n) sum.r /= float(n), sum.g /= float(n), sum.b /= float(n);
        return sum;
    }
    template <class Pred>
    int Count(const Vec4& rect, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, int(rect.y)); y < std::min(h_, int(rect.y + rect.w)); ++y)
            for (int x = std::max(0, int(rect.x)); x < std::min(w_, int(rect.x + rect.z)); ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> pixels_;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

bool IsGreenFill(const Rgb& c) { return c.g > 0.8f && c.r < 0.45f && c.b < 0.6f; }
// A spark drawn additively: hot yellow to orange, over grass or sky.
bool IsSpark(const Rgb& c) { return c.r > 0.85f && c.g > 0.55f && c.b < 0.5f; }
bool IsWhiteText(const Rgb& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

// What the shot run printed and saved, made once for every test below.
struct ShotRun {
    bool ran = false;
    int code = -1;
    std::string err;
    std::string png;
    bool cannotDraw = false;
    Picture picture;
    bool loaded = false;
};

ShotRun& Shot() {
    static ShotRun s;
    if (s.ran) return s;
    s.ran = true;
    static testsupport::TempDir dir;
    // Each test process draws its own (ctest may run them side by side); the last one leaves
    // a copy in the build folder, renamed into place so a reader never sees half a file.
    s.png = dir.Path() + "/showcase.png";
    const std::string cmd = Quoted(TUNERUN_FIXTURES_EXE) + " --headless --content " + Quoted(FixtureDir()) +
                            " --screenshot 1:" + Quoted(s.png) + " --seconds 1.1 --data-dir " +
                            Quoted(dir.Path() + "/data") + " 2>" + Quoted(dir.Path() + "/stderr.txt");
    std::string out;
    s.code = testsupport::RunCommand(cmd, &out);
    s.err = dir.Read("stderr.txt");
    s.cannotDraw = s.err.find("cannot draw") != std::string::npos;
    if (s.code == 0) s.loaded = s.picture.Load(s.png);
    if (s.loaded) {
        const fs::path keep = fs::path(TUNERUN_EXE).parent_path() / "showcase.png";
        const fs::path part = keep.string() + "." + std::to_string(::getpid()) + ".part";
        std::error_code ec;
        fs::copy_file(s.png, part, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(part, keep, ec);
    }
    return s;
}

// The showcase run in this process up to the frame the screenshot saves, without drawing.
class ShowcaseScene {
public:
    ShowcaseScene() {
        RuntimeConfig cfg;
        cfg.contentDir = FixtureDir();
        rt_ = std::make_unique<Runtime>(cfg);
        std::vector<std::string> errors;
        ok_ = rt_->LoadBuildList(&errors) && rt_->LoadSceneNow(0, LoadMode::Single, &errors);
        if (!ok_) {
            error_ = errors.empty() ? "no scene" : errors[0];
            return;
        }
        auto& rs = rt_->Get<RenderService>();
        rs.SetScreenSize(kWidth, kHeight);
        const int shotFrame = int(std::ceil(kShotSeconds / kDt - 1e-6));
        for (int f = 0; f <= shotFrame; ++f) rt_->Frame(kDt, f * double(kDt));
        rs.DrawFrame();  // no renderer: only the camera context for WorldToScreen
    }
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    Runtime& Rt() { return *rt_; }
    GameObject& Object(const std::string& path) {
        GameObject* o = rt_->FindObject("Showcase/" + path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Where a point in an object's space lands on the screen.
    Vec2 Screen(const std::string& path, const Vec3& local) {
        const Vec3 world = Object(path).transform().TransformPoint(local);
        const Vec3 s = rt_->Get<RenderService>().WorldToScreen(world);
        return {s.x, s.y};
    }
    Vec4 UiRect(const std::string& path) { return Object(path).GetComponent<UIRect>()->PixelRect(kWidth, kHeight); }

private:
    std::unique_ptr<Runtime> rt_;
    bool ok_ = false;
    std::string error_;
};

// One in-process run serves every test; it is left alive to the end, as a runtime torn down by
// static destructors could outlive the registries it uses.
ShowcaseScene& SharedScene() {
    static ShowcaseScene* scene = new ShowcaseScene();
    return *scene;
}

class Showcase : public ::testing::Test {
protected:
    void SetUp() override {
        ShotRun& s = Shot();
        if (s.cannotDraw) GTEST_SKIP() << "no offscreen surface here: " << s.err;
        ASSERT_EQ(s.code, 0) << s.err;
        ASSERT_TRUE(s.loaded) << "no readable screenshot at " << s.png;
        ASSERT_EQ(s.picture.Width(), kWidth);
        ASSERT_EQ(s.picture.Height(), kHeight);
        sc = &SharedScene();
        ASSERT_TRUE(sc->Ok()) << sc->Error();
        pic = &s.picture;
    }
    ShowcaseScene* sc = nullptr;
    const Picture* pic = nullptr;
};

}  // namespace

TEST(ShowcaseContent, ValidatesClean) {
    testsupport::TempDir dir;
    std::string out;
    const int code = testsupport::RunCommand(Quoted(TUNERUN_FIXTURES_EXE) + " --validate --content " +
                                                 Quoted(FixtureDir()) + " --data-dir " + Quoted(dir.Path() + "/data"),
                                             &out);
    EXPECT_EQ(code, 0) << out;
}

TEST(ShowcaseContent, ABlockWithNowhereToGoIsAValidationError) {
    testsupport::TempDir dir;
    dir.Write("build.json", R"(["scenes/s.json"])");
    dir.Write("scenes/s.json", R"({"name": "S", "objects": [{"name": "Box", "components": [
        {"type": "MeshRenderer", "_parts": [{"shape": "box"}]},
        {"type": "ShowcaseBlock", "_renderer": null, "_slot": -2, "_properties": [{"color": [1, 0, 0, 1]}]}]}]})");
    std::string out;
    const int code = testsupport::RunCommand(
        Quoted(TUNERUN_FIXTURES_EXE) + " --validate --content " + Quoted(dir.Path()) + " --data-dir " + Quoted(dir.Path() + "/data"),
        &out);
    EXPECT_EQ(code, 1);
    for (const char* place : {"$.objects[0].components[1]._renderer: names no mesh renderer",
                              "$.objects[0].components[1]._slot: expected -1",
                              "$.objects[0].components[1]._properties[0].name: expected a property name"})
        EXPECT_NE(out.find(std::string("scenes/s.json:") + place), std::string::npos) << place << "\n" << out;
}

TEST(ShowcaseContent, HigherPriorityCameraIsLiveAndTheDoorHasOpened) {
    ShowcaseScene& sc = SharedScene();
    ASSERT_TRUE(sc.Ok()) << sc.Error();
    auto* brain = sc.Object("Main Camera").GetComponent<CameraBrain>();
    ASSERT_NE(brain->LiveCamera(), nullptr);
    EXPECT_EQ(brain->LiveCamera()->gameObject().Name(), "OverviewCam");
    // The overview sits behind and above the car by its follow offset.
    const Vec3 cam = sc.Object("Main Camera").transform().Position();
    const Vec3 car = sc.Object("PlayerCar").transform().Position();
    EXPECT_NEAR(cam.y - car.y, 7, 1e-3);
    EXPECT_NEAR(cam.z - car.z, -12, 1e-3);

    // The director's "Open" trigger ran the door clip to its end by the time of the shot.
    auto* anim = sc.Object("Garage").GetComponent<Animator>();
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_NEAR(sc.Object("Garage/Hinge").transform().LocalEulerAngles().x, 360 - 72, 0.01);
}

TEST_F(Showcase, BoxesSharingAMaterialDifferByTheBlockOnly) {
    // Front faces (facing the camera, -Z) of the same size and light: the block's blue against
    // the shared material's red.
    const Rgb tinted = pic->Mean(sc->Screen("TintedBox", {0, 0, -0.7f}));
    const Rgb plain = pic->Mean(sc->Screen("PlainBox", {0, 0, -0.7f}));
    EXPECT_GT(tinted.b, tinted.r + 0.3f) << tinted;
    EXPECT_GT(tinted.b, tinted.g + 0.2f) << tinted;
    EXPECT_GT(plain.r, plain.b + 0.3f) << plain;
    EXPECT_GT(plain.r, plain.g + 0.3f) << plain;
    // Same light on both: the blue block colour is brighter in green and blue than the red.
    EXPECT_GT(tinted.g, plain.g) << tinted << " vs " << plain;
}

TEST_F(Showcase, DecalShowsUnderAWhiteTintAndHidesUnderTransparentBlack) {
    const Rgb shown = pic->Mean(sc->Screen("DecalShown", {0, 0, -0.9f}));
    const Rgb hidden = pic->Mean(sc->Screen("DecalHidden", {0, 0, -0.9f}));
    // The roundel's yellow middle against the boxes' own light grey.
    EXPECT_GT(shown.r, 0.7f) << shown;
    EXPECT_GT(shown.g, 0.5f) << shown;
    EXPECT_LT(shown.b, 0.3f) << shown;
    EXPECT_GT(hidden.b, 0.5f) << hidden;
    EXPECT_LT(std::fabs(hidden.r - hidden.b), 0.12f) << hidden;
    // Outside the roundel (a corner of the face) the decal texture is transparent: both grey.
    const Rgb shownCorner = pic->Mean(sc->Screen("DecalShown", {0.7f, -0.7f, -0.9f}), 1);
    const Rgb hiddenCorner = pic->Mean(sc->Screen("DecalHidden", {-0.7f, -0.7f, -0.9f}), 1);
    EXPECT_NEAR(shownCorner.b, hiddenCorner.b, 0.08f) << shownCorner << " vs " << hiddenCorner;
    EXPECT_NEAR(shownCorner.r, hiddenCorner.r, 0.08f) << shownCorner << " vs " << hiddenCorner;
}

TEST_F(Showcase, PerSlotBlockRecoloursOnlyItsSlot) {
    // Slot 0 (the base) keeps the shared warm grey; slot 1 (the ball) takes the block's green.
    const Rgb base = pic->Mean(sc->Screen("Totem", {0, 0.8f, -0.65f}));
    const Rgb ball = pic->Mean(sc->Screen("Totem", {0, 2.4f, -0.75f}));
    EXPECT_GT(ball.g, ball.r + 0.25f) << ball;
    EXPECT_GT(ball.g, ball.b + 0.25f) << ball;
    EXPECT_LT(std::fabs(base.r - base.g), 0.1f) << base;
    EXPECT_GT(base.r, 0.5f) << base;
}

TEST_F(Showcase, HalfFilledImageCoversTheLeftHalfOfItsRect) {
    const Vec4 r = sc->UiRect("Overlay/NitroBar/Fill");
    ASSERT_GT(r.z, 100);
    const int y = int(r.y + r.w / 2);
    // The first column that is not fill colour, walking the middle row from the left.
    int edge = -1;
    for (int x = int(r.x) + 2; x < int(r.x + r.z); ++x)
        if (!IsGreenFill(pic->At(x, y))) {
            edge = x;
            break;
        }
    EXPECT_NEAR(edge, r.x + r.z / 2, 2.5) << "rect " << r.x << "," << r.y << " " << r.z << "x" << r.w;
    const Vec4 leftHalf{r.x + 2, r.y + 2, r.z / 2 - 4, r.w - 4};
    const Vec4 rightHalf{r.x + r.z / 2 + 2, r.y + 2, r.z / 2 - 4, r.w - 4};
    EXPECT_EQ(pic->Count(leftHalf, IsGreenFill), int(leftHalf.z) * int(leftHalf.w));
    EXPECT_EQ(pic->Count(rightHalf, IsGreenFill), 0);
}

TEST_F(Showcase, BurstSparksAreVisibleAtOneSecond) {
    const Vec2 at = sc->Screen("Sparks", {0, 0, 0});
    // From a little below the emitter up: the sparks fly up and out before they fall.
    const Vec4 around{at.x - 110, at.y - 50, 220, 190};
    // The same patch mirrored across the road (the per-slot totem's side, above the yellow
    // decal) has nothing that hot.
    const Vec4 mirrored{kWidth - at.x - 110, at.y - 50, 220, 190};
    const int sparks = pic->Count(around, IsSpark);
    EXPECT_GT(sparks, 150);
    EXPECT_LT(pic->Count(mirrored, IsSpark), sparks / 20 + 1);
}

TEST_F(Showcase, TitleTextIsDrawnCentredInItsTopRect) {
    const Vec4 r = sc->UiRect("Overlay/TitlePanel/Title");
    EXPECT_NEAR(r.y + r.w, kHeight - 40, 0.5);  // anchored to the top, 40 px down
    EXPECT_NEAR(r.x + r.z / 2, kWidth / 2, 0.5);
    int bright = 0, minX = kWidth, maxX = -1;
    for (int y = int(r.y); y < int(r.y + r.w); ++y)
        for (int x = int(r.x); x < int(r.x + r.z); ++x)
            if (IsWhiteText(pic->At(x, y))) ++bright, minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_GT(bright, 1500);
    EXPECT_NEAR((minX + maxX) / 2.0, kWidth / 2.0, 6);
    // Nothing white just above the panel: the text stays inside its rect.
    EXPECT_EQ(pic->Count(Vec4{r.x, r.y + r.w + 2, r.z, 30}, IsWhiteText), 0);
}

TEST_F(Showcase, ReportsTheDrawCallsOfTheShotFrame) {
    static const std::regex kStats(R"(showcase frame: ([0-9]+) draw calls, ([0-9]+) triangles, ([0-9]+) items)");
    std::smatch m;
    const std::string& err = Shot().err;
    ASSERT_TRUE(std::regex_search(err, m, kStats)) << err;
    const int drawCalls = std::stoi(m[1].str());
    RecordProperty("drawCalls", drawCalls);
    RecordProperty("triangles", std::stoi(m[2].str()));
    // Every prop, the road, the car's parts, particles, labels and the overlay: some draws,
    // but far fewer than the items drawn, since repeats share a draw.
    EXPECT_GT(drawCalls, 5);
    EXPECT_LT(drawCalls, std::stoi(m[3].str()));
}
