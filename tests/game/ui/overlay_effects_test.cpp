// The overlay's HUD, hurt flash, hints and settings panel: the HUD row the game's own table gives
// screens from 9:21 phones to 4:3 tablets, the first-match rule on the design's example rows, the
// hurt flash and a request during one, the hints that freeze when switched off, and the settings
// panel's pause, haptics switch and Escape.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/graphics/render_service.h"
#include "engine/haptics/haptics.h"
#include "engine/text/text_label.h"
#include "engine/ui/ui_image.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/game_world.h"
#include "game/managers/ui_manager.h"
#include "game/ui/hud.h"
#include "game/ui/pause_menu.h"
#include "game/ui/settings_button.h"
#include "tools/helpers/vibration_utils.h"

using game::helpers::AspectRatioToPosition;
using game::managers::UIManager;

namespace {

const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]}
]})";
const char* kEmpty = R"({"name": "Empty", "objects": []})";

// The level with the game's overlay, on a screen of the given size.
struct Overlay {
    explicit Overlay(int w = 720, int h = 1280, int levelCount = 0)
        : world({kLevel, kEmpty, kEmpty, game_test::GameContentFile("scenes/overlay.json")}, true) {
        if (levelCount) world.Settings().SetInt("InGameLevelCount", levelCount);
        world.rt().Get<engine::RenderService>().SetScreenSize(w, h);
        world.rt().GetInput().SetScreenSize(w, h);
        world.Open();
        world.Frames(2);
    }
    engine::GameObject* Obj(const std::string& path) { return world.Object("Overlay/Canvas/" + path); }
    game_test::GameWorld world;
};

std::vector<AspectRatioToPosition> Rows(std::initializer_list<float> ratios) {
    std::vector<AspectRatioToPosition> rows;
    for (float r : ratios) rows.push_back({r, {r, 0, 0}});
    return rows;
}

TEST(HudRows, TheFirstRowAtOrBelowTheScreenWinsInListOrder) {
    const auto descending = Rows({0.75f, 0.6f, 0.45f});
    const auto ascending = Rows({0.45f, 0.6f, 0.75f});
    const struct {
        float aspect;
        float descendingRow;  // 0: no row
        float ascendingRow;
    } cases[] = {{0.6f, 0.6f, 0.45f}, {0.7f, 0.6f, 0.45f}, {0.8f, 0.75f, 0.45f}, {0.44f, 0, 0}, {0.45f, 0.45f, 0.45f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.aspect);
        const AspectRatioToPosition* d = game::HUD::RowFor(descending, k.aspect);
        const AspectRatioToPosition* a = game::HUD::RowFor(ascending, k.aspect);
        EXPECT_EQ(d ? d->ratio : 0, k.descendingRow);
        EXPECT_EQ(a ? a->ratio : 0, k.ascendingRow);
    }
    EXPECT_EQ(game::HUD::RowFor({}, 0.6f), nullptr);
}

// The game's own table, read from its prefab, on screens at and between its rows: every phone and
// tablet from 9:21 to 4:3 gets a row, the taller the screen the lower the HUD (clear of a notch).
TEST(HudRows, TheGamesTableHoldsFromTallPhonesToTablets) {
    const auto prefab = nlohmann::json::parse(game_test::GameContentFile("prefabs/ui/hud.json"));
    std::vector<std::pair<float, float>> table;  // ratio, y
    for (const auto& c : prefab["components"])
        if (c["type"] == "HUD")
            for (const auto& row : c["_aspectRatioToPositions"]) table.push_back({row["ratio"], row["position"][1]});
    ASSERT_GE(table.size(), 3u);
    for (size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i - 1].first, table[i].first) << "descending order";

    // Screens of aspect 0.44, 0.5, 0.6, 0.7 and 0.8, and the ends of the range (9:21, 4:3).
    const struct {
        int w, h;
    } screens[] = {{616, 1400}, {700, 1400}, {720, 1200}, {840, 1200}, {960, 1200}, {1080, 2520}, {1536, 2048}};
    std::vector<float> ys;  // in the order of the screens, tallest phones last
    for (const auto& s : screens) {
        const float aspect = float(s.w) / float(s.h);
        SCOPED_TRACE(aspect);
        float expectedY = 0;
        bool found = false;
        for (const auto& [ratio, y] : table)
            if (!found && ratio <= aspect) expectedY = y, found = true;
        ASSERT_TRUE(found) << "a row for every screen from 9:21 up";
        Overlay o(s.w, s.h);
        EXPECT_EQ(o.Obj("HUD")->transform().LocalPosition(), engine::Vec3(0, expectedY, 0));
        ys.push_back(expectedY);
    }
    // 0.44 sits lower than 0.5, 0.5 than 0.6, ... and 9:21 lowest of all, 4:3 highest.
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_LT(ys[1], ys[2]);
    EXPECT_LT(ys[2], ys[3]);
    EXPECT_EQ(ys[3], ys[4]);
    EXPECT_LE(ys[5], ys[0]);
    EXPECT_EQ(ys[6], ys[4]);
}

TEST(Hud, HidesWithEverythingUnderItAtTheFinales) {
    for (int finale = 0; finale < 2; ++finale) {
        Overlay o;
        EXPECT_TRUE(o.Obj("HUD/SettingsButton")->ActiveInHierarchy());
        if (finale == 0) game::GarageLineTrigger::OnGarageLineCross.Raise();
        else game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{});
        EXPECT_FALSE(o.Obj("HUD/SettingsButton")->ActiveInHierarchy());
    }
}

// A flash of 0.25 s: shown, full at 0.25 s, back at its alpha at 0.5 s and hidden; a request at
// 0.3 s is dropped, one at 0.6 s flashes again.
TEST(HurtFlash, FadesInAndOutOnceAndDropsARequestDuringAFlash) {
    Overlay o;
    engine::GameObject* flash = o.Obj("HurtScreen/Flash");
    auto* image = flash->GetComponent<engine::UIImage>();
    EXPECT_FALSE(flash->ActiveSelf());
    UIManager::Instance()->FlashHurtScreen(0.25f);
    EXPECT_TRUE(flash->ActiveSelf());
    o.world.Frames(15);
    EXPECT_NEAR(image->Alpha(), 1.0f, 1e-4f);
    o.world.Frames(3);  // 0.3 s
    UIManager::Instance()->FlashHurtScreen(0.25f);
    o.world.Frames(12);  // 0.5 s
    EXPECT_NEAR(image->Alpha(), 0.0f, 1e-4f);
    EXPECT_FALSE(flash->ActiveSelf()) << "the request at 0.3 s did not restart it";
    o.world.Frames(6);  // 0.6 s
    UIManager::Instance()->FlashHurtScreen(0.25f);
    EXPECT_TRUE(flash->ActiveSelf());
    o.world.Frames(8);
    EXPECT_GT(image->Alpha(), 0.4f);
}

TEST(Hints, MoveUntilTheLevelStartsAndFreezeWhenHidden) {
    Overlay o;
    engine::GameObject* hand = o.Obj("StartPanel/Group/TutorialHint/Hand");
    engine::GameObject* text = o.Obj("StartPanel/Group/TutorialHint/Text");
    ASSERT_TRUE(hand->ActiveInHierarchy()) << "the first level shows the hint";
    const float x0 = hand->transform().LocalPosition().x;
    o.world.Frames(27);  // 0.45 s of the hand's 0.9 s slide, the text's growth nearly done
    EXPECT_NEAR(hand->transform().LocalPosition().x, 0.0f, 1.0f) << "halfway from " << x0;
    EXPECT_GT(text->transform().LocalScale().x, 1.1f);
    o.Obj("StartPanel/Group")->SetActive(false);  // the level starts
    const engine::Vec3 handAt = hand->transform().LocalPosition(), textAt = text->transform().LocalScale();
    o.world.Frames(30);
    o.Obj("StartPanel/Group")->SetActive(true);
    o.world.Frames(30);
    EXPECT_EQ(hand->transform().LocalPosition(), handAt);
    EXPECT_EQ(text->transform().LocalScale(), textAt);
}

TEST(Hints, OnlyTheFirstLevelShowsTheTutorialAndTheStartScreenNamesTheLevel) {
    for (int level : {1, 2, 7}) {
        SCOPED_TRACE(level);
        Overlay o(720, 1280, level);
        EXPECT_EQ(o.Obj("StartPanel/Group/TutorialHint")->ActiveSelf(), level == 1);
        EXPECT_EQ(o.Obj("StartPanel/Group/LevelLabel")->GetComponent<engine::TextLabel>()->Text(),
                  "LEVEL " + std::to_string(level));
    }
}

TEST(SettingsPanel, TheGearPausesAndResumeGivesTheClockBack) {
    Overlay o;
    engine::GameObject* panel = o.Obj("SettingsPanel/Panel");
    EXPECT_FALSE(panel->ActiveSelf());
    o.Obj("HUD/SettingsButton")->GetComponent<game::ui::SettingsButton>()->OpenSettings();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(o.world.rt().GetTime().timeScale, 0.0f);
    EXPECT_FALSE(o.Obj("SettingsPanel/Panel/Card/QuitHint")->ActiveSelf()) << "only Escape offers the quit";
    game::ui::PauseMenu::Instance()->Resume();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(o.world.rt().GetTime().timeScale, 1.0f);
}

TEST(SettingsPanel, EscapePausesAndASecondEscapeQuits) {
    Overlay o;
    auto escape = [&] {
        o.world.rt().GetInput().FeedKey(engine::Key::Escape, true);
        o.world.Frames(1);
        o.world.rt().GetInput().FeedKey(engine::Key::Escape, false);
        o.world.Frames(1);
    };
    escape();
    EXPECT_TRUE(game::ui::PauseMenu::Instance()->IsPaused());
    EXPECT_TRUE(o.Obj("SettingsPanel/Panel/Card/QuitHint")->ActiveSelf());
    EXPECT_FALSE(o.world.rt().QuitRequested());
    escape();
    EXPECT_TRUE(o.world.rt().QuitRequested());
}

TEST(SettingsPanel, WhereTheRunCannotQuitTheSecondEscapeResumes) {
    Overlay o;
    o.world.rt().SetCanQuit(false);
    for (int i = 0; i < 2; ++i) {
        o.world.rt().GetInput().FeedKey(engine::Key::Escape, true);
        o.world.Frames(1);
        o.world.rt().GetInput().FeedKey(engine::Key::Escape, false);
        o.world.Frames(1);
    }
    EXPECT_FALSE(game::ui::PauseMenu::Instance()->IsPaused());
    EXPECT_FALSE(o.world.rt().QuitRequested());
    EXPECT_EQ(o.world.rt().GetTime().timeScale, 1.0f);
}

TEST(SettingsPanel, TheHapticsSwitchIsObeyedAndStored) {
    Overlay o;
    auto& haptics = o.world.rt().Get<engine::HapticsService>();
    auto* label = o.Obj("SettingsPanel/Panel/Card/Vibration/Label")->GetComponent<engine::TextLabel>();
    EXPECT_EQ(label->Text(), "VIBRATION: ON") << "on by default";
    tools::helpers::VibrationUtils::VibrateDevice(tools::helpers::VibrationScale::Medium);
    EXPECT_EQ(haptics.Requests(), std::vector<engine::HapticImpact>{engine::HapticImpact::Medium});

    game::ui::PauseMenu::Instance()->ToggleVibration();
    EXPECT_EQ(label->Text(), "VIBRATION: OFF");
    EXPECT_EQ(o.world.Settings().GetInt("VibrationStatus", -1), 0);
    tools::helpers::VibrationUtils::VibrateDevice(tools::helpers::VibrationScale::Heavy);
    EXPECT_EQ(haptics.Requests().size(), 1u) << "off: nothing played";
}

}  // namespace
