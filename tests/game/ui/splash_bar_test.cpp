// The splash bar fills linearly over its loading time and then opens the first level, once.
#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"
#include "game/game_world.h"

namespace {

const char* kSplash = R"({"name": "Splash", "objects": [
  {"name": "Bar", "components": [{"type": "UIImage", "_fillAmount": 1}, {"type": "SplashBar", "_fillMask": "Bar"}]}
]})";
const char* kEmpty = R"({"name": "Empty", "objects": []})";

TEST(SplashBarTest, FillsOverThreeSecondsThenOpensTheFirstLevel) {
    game_test::GameWorld world({kSplash, kEmpty, kEmpty, kEmpty, kEmpty});
    world.Open();
    auto* fill = world.Get<engine::UIImage>("Bar");
    EXPECT_EQ(fill->FillAmount(), 0.0f) << "empty at creation";
    world.Frames(90);
    EXPECT_NEAR(fill->FillAmount(), 0.5f, 1e-5f);
    world.Frames(90);
    EXPECT_NEAR(fill->FillAmount(), 1.0f, 1e-5f);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0);
    world.Frames(1);  // asks for the level: the first frame that starts with the 3 s used up
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0);
    world.Frames(1);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 4);
}

}  // namespace
