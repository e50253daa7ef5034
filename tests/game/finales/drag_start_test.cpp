// The drag strip's start on the game's own strip prefab: the car entering the start trigger
// prepares the race; the three lights turn red, yellow and green a second apart and stay lit;
// the race starts a second after the green, once per entry; a car that is not the player's
// prepares nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/game_world.h"
#include "tools/helpers/material_property_override.h"

using game::DragRaceTrigger;
using tools::helpers::MaterialPropertyOverride;

namespace {

// Both cars wait at z = -20 and Enter moves them to z = 0, so the lights are still off when a test
// begins. The boxes are the same size, and only Car has the Player tag.
const char* kScene = R"({"name": "L", "objects": [
  {"prefab": "prefabs/finales/drag_strip.json", "name": "DragStrip"},
  {"name": "Car", "tag": "Player", "position": [0, 0, -20], "components": [{"type": "BoxCollider", "_size": [1.8, 1.3, 2.2]}]},
  {"name": "Other", "position": [3, 0, -20], "components": [{"type": "BoxCollider", "_size": [1.8, 1.3, 2.2]}]}
]})";

int g_prepared = 0, g_started = 0;
void Prepared(engine::Action) { ++g_prepared; }
void Started() { ++g_started; }

struct DragStart : ::testing::Test {
    DragStart() : world({kScene}, true) {}
    void SetUp() override {
        world.Open();
        world.Frames(1);
        g_prepared = g_started = 0;
        DragRaceTrigger::OnDragRacePreparation.Subscribe(&Prepared);
        DragRaceTrigger::OnDragRaceStart.Subscribe(&Started);
    }
    // The events are static and outlive this fixture's world, so a subscription left behind would
    // count again in the next test.
    void TearDown() override {
        DragRaceTrigger::OnDragRacePreparation.Unsubscribe(&Prepared);
        DragRaceTrigger::OnDragRaceStart.Unsubscribe(&Started);
    }
    // Takes x from the first letter of the name, 0 for Car and 3 for Other, to match the scene.
    // The frame after the jump lets the trigger notice it.
    void Enter(const char* name) {
        world.Object(name)->transform().SetPosition({name[0] == 'C' ? 0.0f : 3.0f, 0, 0});
        world.Frames(1);
    }
    void Leave(const char* name) {
        world.Object(name)->transform().SetPosition({0, 0, -20});
        world.Frames(1);
    }
    engine::Color Light(const char* name) {
        return world.Get<MaterialPropertyOverride>(std::string("L/DragStrip/StartGantry/") + name)->GetColorValue("_Color", 0);
    }

    game_test::GameWorld world;
};

const engine::Color kOff{0.13f, 0.13f, 0.15f, 1};
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color kGreen{0, 1, 0, 1};

TEST_F(DragStart, LightsTurnRedYellowGreenASecondApartAndTheRaceStartsASecondAfterTheGreen) {
    struct Step {
        int frames;  // from the entry
        engine::Color red, yellow, green;
        int started;
    };
    // Rows sit on both sides of each change at 60 frames a second: yellow is off at 59 and on at
    // 60. The row at 600 shows that the lights stay lit and no second start follows.
    const Step steps[] = {
        {0, kRed, kOff, kOff, 0},       {59, kRed, kOff, kOff, 0},      {60, kRed, kYellow, kOff, 0},
        {119, kRed, kYellow, kOff, 0},  {120, kRed, kYellow, kGreen, 0}, {179, kRed, kYellow, kGreen, 0},
        {180, kRed, kYellow, kGreen, 1}, {600, kRed, kYellow, kGreen, 1},
    };
    EXPECT_EQ(Light("LightRed"), kOff);
    Enter("Car");
    EXPECT_EQ(g_prepared, 1);
    int at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frames);
        // The table holds totals, so only the difference is run, such as 59 frames from 60 to 119.
        // Rows must stay in rising order.
        world.Frames(s.frames - at);
        at = s.frames;
        EXPECT_EQ(Light("LightRed"), s.red);
        EXPECT_EQ(Light("LightYellow"), s.yellow);
        EXPECT_EQ(Light("LightGreen"), s.green);
        EXPECT_EQ(g_started, s.started);
    }
}

TEST_F(DragStart, EachEntryOfTheCarPreparesAnotherRaceAndOthersPrepareNone) {
    Enter("Other");
    world.Frames(200);
    EXPECT_EQ(g_prepared, 0);
    EXPECT_EQ(g_started, 0);
    Enter("Car");
    Leave("Car");
    // The second entry falls about 100 frames into the first countdown of 180, so the two overlap,
    // and 300 more frames finish both.
    world.Frames(100);
    Enter("Car");
    world.Frames(300);
    EXPECT_EQ(g_prepared, 2);
    EXPECT_EQ(g_started, 2) << "each countdown calls its own start once";
}

TEST_F(DragStart, FrozenClockHoldsTheCountdown) {
    Enter("Car");
    world.rt().SetTimeScale(0);
    // At normal speed 300 frames would pass both the yellow light at 60 and the start at 180.
    world.Frames(300);
    EXPECT_EQ(Light("LightYellow"), kOff);
    EXPECT_EQ(g_started, 0);
    world.rt().SetTimeScale(1);
    world.Frames(181);
    EXPECT_EQ(g_started, 1);
}

}  // namespace
