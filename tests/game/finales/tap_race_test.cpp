// The tap race: the tap rule's rise, clamp and drain as a table; the car's top speed following
// its tap value from the race start to the finish line (and draining in real time even when the
// game is paused); the speedometer's count-up, its formula below the climbing threshold, the
// climb above it and the fall back below it.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "game/controllers/path_follow_controller.h"
#include "game/controllers/car_speed.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/tap_rule.h"
#include "game/game_world.h"
#include "game/ui/speedometer.h"

using game::CarSpeed;
using game::TapRule;

namespace {

TEST(TapRuleTest, TapRaisesTheValueItIsClampedUsedAndThenDrainsInRealTime) {
    struct Case {
        const char* what;
        float value;
        bool tapped;
        float dt;
        float used, after;
    };
    const Case cases[] = {
        {"a tap from 0", 0, true, 0.1f, 0.1f, 0.05f},
        {"no tap drains", 0.5f, false, 0.1f, 0.5f, 0.45f},
        {"at 1 a tap adds nothing", 1, true, 0.1f, 1, 0.95f},
        {"0.95 and a tap is held to 1", 0.95f, true, 0.1f, 1, 0.95f},
        {"a drain below 0 is clamped the next frame", -0.02f, false, 0.1f, 0, 0},
        {"0 stays 0", 0, false, 0.1f, 0, 0},
        {"a frame of no time drains nothing", 0.3f, false, 0, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float v = c.value, used = -1;
        TapRule::Step(v, c.tapped, 0.1f, 0.5f, c.dt, [&](float u) { used = u; });
        EXPECT_FLOAT_EQ(used, c.used);
        EXPECT_NEAR(v, c.after, 1e-6f);
    }
}

const char* kScene = R"({"name": "L", "objects": [
  {"name": "Road", "components": [{"type": "RoadPath", "_buildMesh": false, "_points": [[0, 0, 0], [0, 0, 500]]}]},
  {"name": "Car", "components": [{"type": "PathFollowController", "_path": "Road"}, {"type": "CarSpeed", "_pathFollowController": "Car"}]},
  {"name": "Meter", "components": [{"type": "Speedometer", "_pointer": "Meter/Needle", "_speedText": "Meter/Speed", "_hintText": "Meter/Hint",
     "_initialRotation": [0, 0, 135], "_baseRotation": [0, 0, 90], "_finalRotation": [0, 0, -90]}],
   "children": [{"name": "Needle"}, {"name": "Speed", "components": [{"type": "TextLabel"}]}, {"name": "Hint"}]}
]})";

struct TapRace : ::testing::Test {
    TapRace() : world({kScene}) {}
    void SetUp() override {
        world.Open();
        world.Frames(1);
        car = world.Get<game::controllers::PathFollowController>("Car");
        speed = world.Get<CarSpeed>("Car");
        meter = world.Get<game::ui::Speedometer>("Meter");
    }
    // One frame with a tap in it (down before the frame, up before the next).
    void TapFrame() {
        engine::Input& in = world.rt().GetInput();
        in.FeedPointerDown({360, 640});
        world.Frames(1);
        in.FeedPointerUp({360, 640});
    }
    std::string Shown() { return world.Get<engine::TextLabel>("Speed")->Text(); }

    game_test::GameWorld world;
    game::controllers::PathFollowController* car = nullptr;
    CarSpeed* speed = nullptr;
    game::ui::Speedometer* meter = nullptr;
};

TEST_F(TapRace, CarTopSpeedFollowsTheTapsFromTheStartToTheFinishLine) {
    TapFrame();
    EXPECT_EQ(car->TopSpeed(), 10) << "taps before the race start count for nothing";
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    world.Frames(1);
    EXPECT_FLOAT_EQ(car->TopSpeed(), 20) << "tap value 0";
    TapFrame();
    EXPECT_FLOAT_EQ(car->TopSpeed(), 22) << "one tap: 0.1";
    world.Frames(6);  // 0.1 s of draining
    EXPECT_NEAR(speed->TapValue(), 0.1f - 0.5f * 7 / 60, 1e-5f);
    // Ten taps a second hold it at the top; five a second just about hold it.
    for (int i = 0; i < 120; ++i) (i % 6 == 0) ? TapFrame() : world.Frames(1);
    EXPECT_GT(car->TopSpeed(), 38);
    // A paused game still drains: the tap value runs on real time.
    world.rt().SetTimeScale(0);
    const float before = speed->TapValue();
    world.Frames(30);
    EXPECT_NEAR(speed->TapValue(), before - 0.25f, 1e-4f);
    world.rt().SetTimeScale(1);
    game::DragLineTrigger::OnDragLineCross.Raise();
    const float last = car->TopSpeed();
    for (int i = 0; i < 30; ++i) TapFrame();
    EXPECT_EQ(car->TopSpeed(), last) << "after the finish line the last top speed stays";
}

TEST_F(TapRace, SpeedometerCountsUpThenShowsTheTapValueAndClimbsAboveTheThreshold) {
    EXPECT_EQ(Shown(), "0 km/h");
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    world.Frames(1);
    EXPECT_EQ(Shown(), "0 km/h") << "the count-up's first frame";
    world.Frames(32);
    EXPECT_EQ(Shown(), "21 km/h") << "40 x 32/60, the fraction cut off";
    TapFrame();
    EXPECT_FALSE(meter->CanInteract()) << "taps wait for the opening sweep";
    world.Frames(30);
    EXPECT_EQ(Shown(), "40 km/h");
    ASSERT_TRUE(meter->CanInteract());
    // Five taps: 0.5 less the drain, below the threshold: 40 + 60 x value.
    for (int i = 0; i < 5; ++i) TapFrame();
    const float v = meter->TapValue() + 0.5f / 60;  // the value the last frame used
    EXPECT_EQ(Shown(), std::to_string(int(40 + 60 * v)) + " km/h");
    // Held at the top, the shown speed climbs 20 a second without a bound.
    for (int i = 0; i < 240; ++i) (i % 3 == 0) ? TapFrame() : world.Frames(1);
    EXPECT_GT(meter->TopSpeed(), 150);
    // Let go: below 0.9 it falls back to the formula at once.
    while (meter->TapValue() >= 0.89f) world.Frames(1);
    world.Frames(1);
    EXPECT_LT(meter->TopSpeed(), 94);
    EXPECT_NEAR(meter->TopSpeed(), 40 + 60 * (meter->TapValue() + 0.5f / 60), 1e-3f);
    game::DragLineTrigger::OnDragLineCross.Raise();
    EXPECT_FALSE(world.Object("Meter")->ActiveSelf()) << "hidden at the finish line";
}

}  // namespace
