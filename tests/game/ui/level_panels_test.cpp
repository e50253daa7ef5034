// The level loop on the game's own overlay scene: the start tap, the score panel, the complete
// panel a second of game time after the completion with the score and the next level's load,
// the fail cover's fade and the reload, and the ledger's reset by the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/text/text_label.h"
#include "engine/ui/ui_image.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/game_world.h"
#include "game/ledger/inventory.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/ui/level_complete_panel.h"
#include "game/ui/level_restart_button.h"
#include "game/ui/level_start_panel.h"

using game::managers::GameManager;

namespace {

const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
  {"name": "PlayerScore", "components": [{"type": "PlayerScore"}]},
  {"name": "Car", "components": [{"type": "CarPrice", "_startingPrice": 500}]}
]})";
const char* kEmpty = R"({"name": "Empty", "objects": []})";

struct Panels : ::testing::Test {
    // Build: 0 the level, 1 and 2 unused, 3 the game's overlay, 4 and 5 levels.
    Panels() : world({kLevel, kEmpty, kEmpty, game_test::GameContentFile("scenes/overlay.json"), kLevel, kLevel}, true) {
        world.Settings().SetInt("TotalSceneCount", 6);
        world.Settings().SetInt("FirstLevelSceneIndex", 4);
    }
    void SetUp() override {
        world.Open();
        world.Frames(2);  // the overlay is added in the level's first frame
        ASSERT_NE(Label("Overlay/Canvas/ScorePanel"), nullptr);
        world.Get<game::ui::LevelStartPanel>("Overlay/Canvas/StartPanel")->LevelStart();
        world.Frames(1);
    }
    engine::TextLabel* Label(const std::string& path) { return world.Get<engine::TextLabel>(path); }
    bool Active(const std::string& path) { return world.Object(path)->ActiveInHierarchy(); }
    // The scenes that play (the overlay's prefabs sit in an inert scene of their own).
    size_t PlayingScenes() {
        size_t n = 0;
        for (const auto& s : world.rt().LoadedScenes()) n += s->IsInert() ? 0 : 1;
        return n;
    }

    game_test::GameWorld world;
};

TEST_F(Panels, CompletePanelShowsTheScoreASecondLaterAndLoadsTheNextLevel) {
    EXPECT_FALSE(Active("Overlay/Canvas/StartPanel/Group"));
    EXPECT_TRUE(Active("Overlay/Canvas/ScorePanel"));
    game::Cash::OnCashCollection.Raise(100);
    game::Cash::OnCashCollection.Raise(100);
    EXPECT_EQ(Label("Overlay/Canvas/ScorePanel")->Text(), "$200");
    game::Cash::OnCashCollection.Raise(1300);

    GameManager::Instance()->LevelComplete();
    // Stored at once, before any panel.
    EXPECT_EQ(world.Settings().GetInt("LastPlayedSceneIndex"), 5);
    EXPECT_EQ(world.Settings().GetInt("InGameLevelCount"), 2);
    world.Frames(59);
    EXPECT_FALSE(Active("Overlay/Canvas/CompletePanel/Panel"));
    world.Frames(1);
    EXPECT_TRUE(Active("Overlay/Canvas/CompletePanel/Panel")) << "1 s of game time after the completion";
    EXPECT_EQ(Label("Overlay/Canvas/CompletePanel/Panel/Score")->Text(), "$1.5K");

    world.Get<game::ui::LevelCompletePanel>("Overlay/Canvas/CompletePanel")->LoadNextScene();
    world.Frames(1);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 5);
    // The next level starts its ledger afresh.
    EXPECT_EQ(game::Inventory::GetValue("Score"), 0.0f);
    EXPECT_EQ(game::Inventory::GetValue("Price"), 500.0f);
}

// The complete screen arrives with some ceremony: its parts spring in from small to their
// authored size, and the car's price counts up from $0 in round steps to the ledger's price.
TEST_F(Panels, CompletePanelSpringsInAndCountsThePriceUp) {
    game::Inventory::AddValue("Price", 1150);  // 500 + 1150: "$1.65K"
    GameManager::Instance()->LevelComplete();
    world.Frames(60);
    ASSERT_TRUE(Active("Overlay/Canvas/CompletePanel/Panel"));
    engine::GameObject* next = world.Object("Overlay/Canvas/CompletePanel/Panel/NextButton");
    engine::TextLabel* price = Label("Overlay/Canvas/CompletePanel/Panel/Price");
    EXPECT_LT(next->transform().LocalScale().x, 0.5f) << "small as it shows";
    EXPECT_EQ(price->Text(), "$0");
    std::set<std::string> shown;
    float largest = 0;
    for (int f = 0; f < 90; ++f) {
        world.Frames(1);
        shown.insert(price->Text());
        largest = std::max(largest, next->transform().LocalScale().x);
        // Shortened thousands only ever show whole fifties on the way.
        const std::string t = price->Text();
        if (t.back() == 'K') {
            EXPECT_LE(t.size(), std::string("$1.65K").size()) << t;
        }
    }
    EXPECT_GT(largest, 1.0f) << "it overshoots a little";
    EXPECT_FLOAT_EQ(next->transform().LocalScale().x, 1.0f) << "and settles at its size";
    EXPECT_EQ(price->Text(), "$1.65K") << "the count ends on the car's price";
    EXPECT_GT(shown.size(), 8u) << "counted up, not set at once";
    // The score is there from the first frame, as the level's loop shows it.
    EXPECT_EQ(Label("Overlay/Canvas/CompletePanel/Panel/Score")->Text(), "$0");
}

TEST_F(Panels, NextButtonBeforeTheCompletionDoesNothing) {
    world.Get<game::ui::LevelCompletePanel>("Overlay/Canvas/CompletePanel")->LoadNextScene();
    world.Frames(2);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0);
}

TEST_F(Panels, ScorePanelHidesAtTheFinalesWhileCashStillCounts) {
    const std::pair<const char*, std::function<void()>> finales[] = {
        {"garage line", [] { game::GarageLineTrigger::OnGarageLineCross.Raise(); }},
        {"drag race preparation", [] { game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{}); }},
    };
    for (const auto& [name, finale] : finales) {
        SCOPED_TRACE(name);
        world.Get<game::ui::LevelStartPanel>("Overlay/Canvas/StartPanel")->LevelStart();
        EXPECT_TRUE(Active("Overlay/Canvas/ScorePanel"));
        finale();
        EXPECT_FALSE(Active("Overlay/Canvas/ScorePanel"));
        game::Cash::OnCashCollection.Raise(250);
    }
    EXPECT_EQ(game::Inventory::GetValue("Score"), 500.0f);
    GameManager::Instance()->LevelComplete();
    world.Frames(60);
    EXPECT_EQ(Label("Overlay/Canvas/CompletePanel/Panel/Score")->Text(), "$500");
}

TEST_F(Panels, FailureFadesTheCoverInAndReloadsTheLevelWithoutTouchingProgress) {
    auto* cover = world.Get<engine::UIImage>("Overlay/Canvas/FailPanel/Cover");
    EXPECT_FALSE(Active("Overlay/Canvas/FailPanel/Cover"));
    EXPECT_EQ(cover->Alpha(), 0.0f);
    world.Get<game::ui::LevelRestartButton>("Overlay/Canvas/RestartButton")->Restart();
    EXPECT_TRUE(Active("Overlay/Canvas/FailPanel/Cover"));
    world.Frames(30);
    EXPECT_NEAR(cover->Alpha(), 0.5f, 1e-3f) << "linear over the 1 s delay";
    world.Frames(29);
    EXPECT_LT(cover->Alpha(), 1.0f);
    EXPECT_EQ(PlayingScenes(), 2u);
    world.Frames(1);
    EXPECT_EQ(cover->Alpha(), 1.0f);
    world.Frames(1);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0) << "the same level again";
    EXPECT_FALSE(world.Settings().HasKey("LastPlayedSceneIndex"));
    EXPECT_FALSE(world.Settings().HasKey("InGameLevelCount"));
}

TEST_F(Panels, TheReloadedLevelClearsFromUnderTheCoverInsteadOfCuttingToIt) {
    world.Get<game::ui::LevelRestartButton>("Overlay/Canvas/RestartButton")->Restart();
    world.Frames(61);
    ASSERT_EQ(world.rt().ActiveSceneBuildIndex(), 0);
    world.Frames(1);  // the reloaded level adds its overlay
    auto* cover = world.Get<engine::UIImage>("Overlay/Canvas/FailPanel/Cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(Active("Overlay/Canvas/FailPanel/Cover")) << "the new overlay starts under the cover";
    EXPECT_GT(cover->Alpha(), 0.95f);
    world.Frames(30);
    EXPECT_NEAR(cover->Alpha(), 0.5f, 0.05f) << "cleared over the same second it took to fall";
    world.Frames(32);
    EXPECT_FALSE(Active("Overlay/Canvas/FailPanel/Cover"));
    EXPECT_TRUE(Active("Overlay/Canvas/StartPanel/Group"));
    // A later level of the same run opens without a cover.
    GameManager::Instance()->LevelComplete();
    world.Frames(60);
    world.Get<game::ui::LevelCompletePanel>("Overlay/Canvas/CompletePanel")->LoadNextScene();
    world.Frames(3);
    ASSERT_EQ(world.rt().ActiveSceneBuildIndex(), 5);
    EXPECT_FALSE(Active("Overlay/Canvas/FailPanel/Cover"));
}

TEST_F(Panels, RestartAfterTheCompletionIsIgnoredSoNoLevelIsSkipped) {
    GameManager::Instance()->LevelComplete();
    ASSERT_EQ(world.Settings().GetInt("LastPlayedSceneIndex"), 5);
    // Tapped in the second before the complete panel covers the button.
    world.Frames(30);
    world.Get<game::ui::LevelRestartButton>("Overlay/Canvas/RestartButton")->Restart();
    EXPECT_FALSE(Active("Overlay/Canvas/FailPanel/Cover"));
    world.Frames(30);
    EXPECT_TRUE(Active("Overlay/Canvas/CompletePanel/Panel"));
    world.Frames(60);
    EXPECT_EQ(PlayingScenes(), 2u) << "no reload of the level just won";
    EXPECT_EQ(world.Settings().GetInt("LastPlayedSceneIndex"), 5);
}

TEST_F(Panels, CompletionDuringTheRestartFadeIsIgnoredSoTheReplayedLevelIsNotSkipped) {
    world.Get<game::ui::LevelRestartButton>("Overlay/Canvas/RestartButton")->Restart();
    world.Frames(30);
    GameManager::Instance()->LevelComplete();  // the car reaches the end while the cover fades in
    EXPECT_FALSE(world.Settings().HasKey("LastPlayedSceneIndex"));
    world.Frames(31);
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0) << "the same level again";
    EXPECT_FALSE(world.Settings().HasKey("LastPlayedSceneIndex"));
    EXPECT_FALSE(world.Settings().HasKey("InGameLevelCount"));
}

TEST(RestartButtonTest, ShowsOnlyFromTheLevelStartToTheGarageLine) {
    game_test::GameWorld world({kLevel, kEmpty, kEmpty, game_test::GameContentFile("scenes/overlay.json")},
                               /*gameAssets=*/true);
    world.Settings().SetInt("TotalSceneCount", 4);
    world.Open();
    world.Frames(2);
    ASSERT_NE(world.Object("Overlay/Canvas/RestartButton/Button"), nullptr);
    EXPECT_FALSE(world.Object("Overlay/Canvas/RestartButton/Button")->ActiveInHierarchy()) << "over the start screen";
    world.Get<game::ui::LevelStartPanel>("Overlay/Canvas/StartPanel")->LevelStart();
    EXPECT_TRUE(world.Object("Overlay/Canvas/RestartButton/Button")->ActiveInHierarchy());
    game::GarageLineTrigger::OnGarageLineCross.Raise();
    EXPECT_FALSE(world.Object("Overlay/Canvas/RestartButton/Button")->ActiveInHierarchy()) << "clear of the garage's sign";
}

}  // namespace
