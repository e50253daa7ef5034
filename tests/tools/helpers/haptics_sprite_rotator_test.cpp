// VibrationUtils behind its persisted switch (a fresh install, off across a restart, on again
// with any non-zero value), the Rotator's rate and axis and its stop at time scale 0, and
// SpriteFromAtlas picking a sprite by name (and doing nothing without an atlas or an image).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/haptics/haptics.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_image.h"
#include "support/content_runtime.h"
#include "tools/helpers/rotator.h"
#include "tools/helpers/sprite_from_atlas.h"
#include "tools/helpers/vibration_utils.h"

using tools::helpers::VibrationScale;
using tools::helpers::VibrationUtils;

namespace {

// One launch of the game over a settings folder that outlives it.
struct Launch {
    // The settings are opened before the scene loads, so the load already runs with the stored
    // values. A second Launch over the same folder stands for a restart and sees what the first
    // one saved.
    explicit Launch(const std::string& dataDir) {
        c.Write("scenes/s.json", R"({"name": "S", "objects": []})");
        c.Start({"scenes/s.json"});
        std::string warning;
        c.Rt().Settings().Open(dataDir, &warning);
        EXPECT_TRUE(c.Load(0).empty());
    }
    // The haptics service records the requests it gets. Each Launch has a runtime of its own, so
    // the list starts empty after a restart.
    std::vector<engine::HapticImpact> Played() { return c.Rt().Get<engine::HapticsService>().Requests(); }
    testsupport::ContentRuntime c;
};

TEST(VibrationUtilsTest, OnWhenFreshOffAcrossARestartAndOnAgainWithAnyNonZero) {
    testsupport::TempDir data;
    {
        // The enclosing block ends this launch, so its runtime is gone before the second one opens
        // the same folder.
        Launch first(data.Path());
        VibrationUtils::VibrateDevice(VibrationScale::Medium);
        EXPECT_EQ(first.Played(), std::vector<engine::HapticImpact>{engine::HapticImpact::Medium});
        VibrationUtils::SetVibrationStatus(0);
        VibrationUtils::VibrateDevice(VibrationScale::Heavy);
        // Still just the Medium impact from before: the Heavy one was dropped.
        EXPECT_EQ(first.Played().size(), 1u);
    }
    {
        Launch second(data.Path());
        // The fallback -1 would come back if nothing were stored, so 0 shows that the off state
        // was written to the folder and read again.
        EXPECT_EQ(second.c.Rt().Settings().GetInt("VibrationStatus", -1), 0);
        VibrationUtils::VibrateDevice(VibrationScale::Light);
        EXPECT_TRUE(second.Played().empty()) << "still off after the restart";
        // 2 and not 1, to show that the switch only tells zero from non-zero.
        VibrationUtils::SetVibrationStatus(2);
        VibrationUtils::VibrateDevice(VibrationScale::Light);
        EXPECT_EQ(second.Played(), std::vector<engine::HapticImpact>{engine::HapticImpact::Light});
    }
}

struct Spin : ::testing::Test {
    Spin() {
        c.Write("scenes/s.json", R"({"name": "S", "objects": [
          {"name": "Fan", "components": [{"type": "Rotator"}]},
          {"name": "Sign", "components": [{"type": "Rotator", "_rotationAxis": [0, 2, 0]}]}]})");
        c.Start({"scenes/s.json"});
        EXPECT_TRUE(c.Load(0).empty());
    }
    // now * inverse(from) is the turn that leads from the earlier rotation to the present one, and
    // its angle is returned in degrees. The axis is not part of the result, which is why the test
    // looks at the forward and up vectors separately.
    float TurnedDegrees(const char* name, const engine::Quat& from) {
        const engine::Quat now = c.Rt().FindObject(std::string("S/") + name)->transform().LocalRotation();
        return glm::degrees(glm::angle(now * glm::inverse(from)));
    }
    engine::Quat Rot(const char* name) { return c.Rt().FindObject(std::string("S/") + name)->transform().LocalRotation(); }
    testsupport::ContentRuntime c;
};

TEST_F(Spin, TurnsAboutItsAxisAtItsRateAndStandsStillAtTimeScaleZero) {
    // The start rotations are read after this frame, so only the 30 frames below count towards the
    // measured angle.
    c.Frame();
    const engine::Quat fan = Rot("Fan"), sign = Rot("Sign");
    // 30 frames make half a second: 50 degrees a second gives 25 for Fan, and Sign's axis of
    // length 2 doubles that to 50.
    for (int i = 0; i < 30; ++i) c.Frame();
    EXPECT_NEAR(TurnedDegrees("Fan", fan), 25, 0.01f) << "50 degrees a second";
    EXPECT_NEAR(TurnedDegrees("Sign", sign), 50, 0.01f) << "an axis twice as long turns twice as fast";
    const engine::Vec3 fwd = c.Rt().FindObject("S/Fan")->transform().Forward();
    EXPECT_NEAR(fwd.z, 1, 1e-5f) << "about its forward axis, which stays put";
    const engine::Vec3 up = c.Rt().FindObject("S/Sign")->transform().Up();
    EXPECT_NEAR(up.y, 1, 1e-5f);

    c.Rt().SetTimeScale(0);
    const engine::Quat frozen = Rot("Fan");
    for (int i = 0; i < 30; ++i) c.Frame();
    // Compared exactly, without a tolerance: at time scale 0 not even a tiny turn may be added.
    EXPECT_EQ(Rot("Fan"), frozen);
}

TEST(SpriteFromAtlasTest, PicksTheNamedSpriteAndToleratesWhatIsMissing) {
    testsupport::ContentRuntime c;
    // The game's gear picture (96 x 96) cut into two sprites side by side.
    c.Write("ui/sheet.atlas.json", R"({"texture": "sheet.png", "sprites": {"left": [0, 0, 48, 96], "right": [48, 0, 48, 96]}})");
    // Opened in binary mode and copied byte for byte, since the atlas needs the picture under the
    // name its `texture` field gives.
    std::ifstream gear(std::string(TUNERUN_CONTENT_DIR) + "/textures/gear.png", std::ios::binary);
    c.Write("ui/sheet.png", std::string(std::istreambuf_iterator<char>(gear), {}));
    // One object for each case: a name the atlas has, a name it lacks, no atlas, and no UIImage to
    // receive the sprite. The last one is covered by the load itself, which must return no errors.
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
      {"name": "Right", "components": [{"type": "UIImage"}, {"type": "SpriteFromAtlas", "_spriteName": "right", "_spriteAtlas": "ui/sheet.atlas.json"}]},
      {"name": "Unknown", "components": [{"type": "UIImage"}, {"type": "SpriteFromAtlas", "_spriteName": "nope", "_spriteAtlas": "ui/sheet.atlas.json"}]},
      {"name": "NoAtlas", "components": [{"type": "UIImage", "_sprite": "ui/sheet.png"}, {"type": "SpriteFromAtlas", "_spriteName": "right"}]},
      {"name": "NoImage", "components": [{"type": "SpriteFromAtlas", "_spriteName": "right", "_spriteAtlas": "ui/sheet.atlas.json"}]}]})");
    engine::Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), std::vector<std::string>{});
    auto image = [&](const char* name) { return rt.FindObject(std::string("S/") + name)->GetComponent<engine::UIImage>(); };
    ASSERT_NE(image("Right")->GetSprite(), nullptr);
    const engine::Sprite* right = image("Right")->GetSprite();
    // The right sprite starts 48 of 96 pixels in, at about 0.5; the bound of 0.4 is enough to tell
    // it from the left one, which starts at 0.
    EXPECT_GT(right->uv.x, 0.4f) << "the right half of the sheet";
    EXPECT_EQ(image("Unknown")->GetSprite(), nullptr) << "a name the atlas lacks leaves no sprite";
    ASSERT_NE(image("NoAtlas")->GetSprite(), nullptr) << "without an atlas the image keeps its own sprite";

    // Renamed later and assigned again.
    auto* pick = rt.FindObject("S/Right")->GetComponent<tools::helpers::SpriteFromAtlas>();
    // The new name is followed by an explicit TryAssignSprite(), after which the image must show
    // the sprite that starts at 0.
    pick->SetSpriteName("left");
    pick->TryAssignSprite();
    EXPECT_LT(image("Right")->GetSprite()->uv.x, 0.1f);
}

}  // namespace
