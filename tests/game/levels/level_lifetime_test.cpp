// Every level of the build, played and left: what a level scene must hold, and that leaving it
// takes every handler of its components (car, score, overlay) off the class-wide events, which
// outlive the scene; a handler left behind would be called on freed memory by the next level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "game/car/car_price.h"
#include "game/controllers/path_follow_controller.h"
#include "game/controllers/runner_controller.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/ledger/player_score.h"
#include "game/managers/game_manager.h"
#include "game/managers/level_manager.h"
#include "game/managers/ui_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "game/ui/level_start_panel.h"

namespace {

// Takes one count per event in a fixed order, so two snapshots compare element by element with ==;
// a sum could hide one handler left behind if another event had lost one. Only events listed here
// are checked, so a new class-wide event needs its own entry.
std::vector<int> StaticSubscriberCounts() {
    using namespace game;
    return {gates::PaintGate::OnPaintGateEntry.SubscriberCount(),
            gates::GoodPartsGate::OnGoodPartsGateEntry.SubscriberCount(),
            gates::BadPartsGate::OnBadPartsGateEntry.SubscriberCount(),
            gates::DecalGate::OnDecalGateEntry.SubscriberCount(),
            Cash::OnCashCollection.SubscriberCount(),
            NOS::OnNOSCollection.SubscriberCount(),
            DriftTrigger::OnDrifting.SubscriberCount(),
            DriftTrigger::OnDriftingCameraAngle.SubscriberCount(),
            DriftTrigger::OnDriftingComplete.SubscriberCount(),
            DragLineTrigger::OnDragLineCross.SubscriberCount(),
            GarageLineTrigger::OnGarageLineCross.SubscriberCount(),
            DragRaceTrigger::OnDragRacePreparation.SubscriberCount(),
            DragRaceTrigger::OnDragRaceStart.SubscriberCount(),
            CarGear::OnGearShift.SubscriberCount()};
}

// One runtime takes the levels in turn: load, two frames, checks, start, one frame, then away to
// scene 1 and a recount. A failed ASSERT ends the whole test, so the levels after it are not
// tried, while a failed EXPECT lets the loop go on.
TEST(LevelLifetimeTest, EachLevelHoldsItsManagersAndCarAndLeavesNoHandlerBehind) {
    engine::Runtime rt(engine::RuntimeConfig{TUNERUN_CONTENT_DIR});
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors));
    std::ifstream in(std::string(TUNERUN_CONTENT_DIR) + "/build.json");
    const size_t scenes = nlohmann::json::parse(in).size();
    // Without this a build list of four entries or fewer would skip the loop and pass with nothing
    // checked. With 16 entries the loop runs levels 4 to 15.
    ASSERT_GT(scenes, 4u);
    // Taken before any scene is loaded and never renewed, so a handler that stays behind also
    // shows up in the levels after the one that left it.
    const std::vector<int> before = StaticSubscriberCounts();
    for (int level = 4; level < int(scenes); ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(rt.LoadSceneNow(level, engine::LoadMode::Single, &errors));
        rt.Frame(1.0f / 60);  // the overlay is asked for in the level's first frame
        rt.Frame(1.0f / 60);
        for (const char* name : {"GameManager", "UIManager", "LevelManager", "PlayerScore", "PlayerCar", "Overlay/Canvas"})
            EXPECT_NE(rt.FindObject(name), nullptr) << name;
        EXPECT_TRUE(game::managers::GameManager::Instance());
        EXPECT_TRUE(game::managers::UIManager::Instance());
        EXPECT_TRUE(game::managers::LevelManager::Instance());
        EXPECT_NE(rt.FindObject("PlayerScore")->GetComponent<game::PlayerScore>(), nullptr);
        engine::GameObject* car = rt.FindObject("PlayerCar");
        ASSERT_NE(car, nullptr);
        EXPECT_NE(car->GetComponent<game::controllers::PathFollowController>(), nullptr);
        EXPECT_NE(car->GetComponent<game::CarPrice>(), nullptr);
        // The path is relative to the car: the path follower sits on the car itself, the steering
        // on this child, and the price label below that.
        engine::Transform* steering = car->transform().Find("Steering");
        ASSERT_NE(steering, nullptr);
        EXPECT_NE(steering->gameObject().GetComponent<game::controllers::RunnerController>(), nullptr);
        engine::Transform* label = car->transform().Find("Steering/PriceLabel");
        ASSERT_NE(label, nullptr);
        // On an empty text substr(0, 1) gives an empty string, so an unwritten label fails the
        // comparison instead of throwing.
        EXPECT_EQ(label->gameObject().GetComponent<engine::TextLabel>()->Text().substr(0, 1), "$") << "written by the car's price";
        // Keeps the last check of the loop meaningful: if nothing had subscribed, the counts would
        // equal the baseline without any handler having been removed. One differing count is
        // enough here.
        EXPECT_NE(StaticSubscriberCounts(), before) << "the level's components listen";

        // The start tap shows the score panel, which listens from its first frame.
        rt.FindObject("Overlay/Canvas/StartPanel")->GetComponent<game::ui::LevelStartPanel>()->LevelStart();
        // Without this frame the score panel would not have subscribed yet, and its clean-up would
        // go untested.
        rt.Frame(1.0f / 60);
        // LOADING: a near-empty scene.
        ASSERT_TRUE(rt.LoadSceneNow(1, engine::LoadMode::Single, &errors));
        rt.Frame(1.0f / 60);
        // Equality fails in both directions: on a handler left behind and on one removed too many.
        EXPECT_EQ(StaticSubscriberCounts(), before);
    }
}

}  // namespace
