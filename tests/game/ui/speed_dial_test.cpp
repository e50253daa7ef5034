// The gear dial's judgement of a shift by its needle: both ends of the valid arc count as
// inside, a hair outside does not; a good shift keeps the shown speed and restores the full
// climbing rate, a bad one halves both; the needle drops back to rest in a tenth of a sweep and
// only then allows the next shift; the hint pulses in the hint arc, never in gear 5.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_race_trigger.h"
#include "game/game_world.h"
#include "game/ui/speed_dial.h"

using game::CarGear;
using game::ui::SpeedDial;

namespace {

// The sweep ends at 275, ten degrees short of the valid arc from 285 to 310, so a finished sweep
// counts as a bad shift. The hint arc, 285 to 335, contains the whole valid arc.
const char* kScene = R"({"name": "L", "objects": [
  {"name": "Dial", "components": [{"type": "SpeedDial", "_pointer": "Dial/Needle", "_gearText": "Dial/Gear",
     "_speedText": "Dial/Speed", "_hintText": "Dial/Hint", "_initialRotation": [0, 0, 85], "_finalRotation": [0, 0, 275],
     "_rotationDuration": 1.5, "_validRangeMin": 285, "_validRangeMax": 310, "_hintRangeMin": 285, "_hintRangeMax": 335,
     "_visualGearBox": "data/gearbox_dial.json", "_visualSpeedMultiplier": 40}],
   "children": [{"name": "Needle"}, {"name": "Gear", "components": [{"type": "TextLabel"}]},
                {"name": "Speed", "components": [{"type": "TextLabel"}]}, {"name": "Hint"}]}
]})";

// Kept at file scope so that the captureless lambdas in Shift can count into them; SetUp zeroes
// them because they outlive each fixture.
int g_valid = 0, g_invalid = 0, g_enabled = 0;

struct Dial : ::testing::Test {
    Dial() : world({kScene}, true) {}
    void SetUp() override {
        world.Open();
        world.Frames(1);
        dial = world.Get<SpeedDial>("Dial");
        needle = &world.Object("Needle")->transform();
        g_valid = g_invalid = g_enabled = 0;
        // Raised last, so the frame counts in the tests run from this event, with the counters at
        // zero.
        game::DragRaceTrigger::OnDragRaceStart.Raise();
    }
    // Plays the gear box's part: the dial answers by calling one of the actions. All three have
    // the same type, so swapping them would still compile and turn the verdicts round.
    void Shift(int gear) {
        CarGear::OnGearShift.Raise(gear, engine::Action([] { ++g_enabled; }), engine::Action([] { ++g_valid; }),
                                   engine::Action([] { ++g_invalid; }));
    }
    std::string SpeedText() { return world.Get<engine::TextLabel>("Speed")->Text(); }

    game_test::GameWorld world;
    SpeedDial* dial = nullptr;
    engine::Transform* needle = nullptr;
};

TEST_F(Dial, ShiftIsValidOnTheArcsEndsAndInsideAndHalvesTheShownSpeedOutside) {
    struct Case {
        float angle;
        bool valid;
    };
    // Both ends, the middle, a hundredth of a degree beyond each end, then the rest angle 85, zero
    // and the sweep's end 275.
    const Case cases[] = {{285, true}, {310, true}, {297.5f, true}, {284.99f, false}, {310.01f, false},
                          {85, false}, {0, false}, {275, false}};
    world.Frames(60);  // the shown speed climbs for a second
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Half a second outlasts the 0.15 s needle return and lets a halved speed climb again
        // before the next case.
        world.Frames(30);
        const float speed = dial->CurrentSpeed();
        ASSERT_GT(speed, 1.0f);
        // No frame may run between this and Shift, or the sweep would carry the needle off the
        // angle under test.
        needle->SetLocalEulerAngles({0, 0, c.angle});
        const int valid = g_valid, invalid = g_invalid;
        // There are more cases than gears, so once gear 5 is reached the shift repeats it.
        Shift(dial->CurrentGear() < 5 ? dial->CurrentGear() + 1 : 5);
        EXPECT_EQ(g_valid - valid, c.valid ? 1 : 0);
        EXPECT_EQ(g_invalid - invalid, c.valid ? 0 : 1);
        EXPECT_FLOAT_EQ(dial->CurrentSpeed(), c.valid ? speed : speed * 0.5f);
        EXPECT_FLOAT_EQ(dial->CurrentSpeedMultiplier(), c.valid ? 40.0f : dial->CurrentSpeedMultiplier());
        // Only an upper bound: after an earlier bad shift the rate may still be growing back, so
        // its half need not be 20.
        if (!c.valid) {
            EXPECT_LT(dial->CurrentSpeedMultiplier(), 40.0f);
        }
    }
}

TEST_F(Dial, BadShiftHalvesTheShownSpeedWhichClimbsBackAtAGrowingRate) {
    world.Frames(90);  // 60 km/h at 40 a second: the first gear's top
    EXPECT_EQ(SpeedText(), "60 km/h");
    needle->SetLocalEulerAngles({0, 0, 40});
    Shift(2);
    world.Frames(1);
    EXPECT_EQ(dial->CurrentTopSpeed(), 100);
    // At half the rate one frame adds about 0.34; at the full 40 it would add 0.67, which the
    // tolerance of 0.05 rejects.
    EXPECT_NEAR(dial->CurrentSpeed(), 30 + 20.3f / 60, 0.05f) << "half the speed, climbing at about half the rate";
    EXPECT_EQ(SpeedText(), "30 km/h");
    world.Frames(60);
    EXPECT_FLOAT_EQ(dial->CurrentSpeedMultiplier(), 40) << "the rate grows back within a second";
}

TEST_F(Dial, NeedleReturnsInATenthOfASweepAndOnlyThenAllowsTheNextShift) {
    world.Frames(40);
    Shift(2);
    EXPECT_EQ(g_enabled, 0);
    // Eight frames are 0.133 s, just short of the return's 0.15 s; the ninth completes it.
    world.Frames(8);
    EXPECT_EQ(g_enabled, 0);
    world.Frames(1);  // 0.15 s at 60 frames per second
    EXPECT_EQ(g_enabled, 1);
    EXPECT_FLOAT_EQ(dial->NeedleAngle(), 85);
    world.Frames(90);
    EXPECT_FLOAT_EQ(dial->NeedleAngle(), 275) << "a new sweep of 1.5 s";
}

TEST_F(Dial, HintPulsesInTheHintArcAndNeverStartsInGearFive) {
    struct Case {
        int gear;
        float angle;
        bool blinks;
    };
    // Both ends of the arc pulse and one degree past it does not. The last case repeats 320 in
    // gear 5, so the gear alone makes the difference.
    for (const Case c : {Case{2, 320, true}, Case{2, 285, true}, Case{2, 335, true}, Case{2, 336, false},
                         Case{2, 90, false}, Case{5, 320, false}}) {
        SCOPED_TRACE(std::to_string(c.gear) + " at " + std::to_string(c.angle));
        Shift(c.gear);
        // The shift has just set the needle moving; without this the next frame could move it off
        // the case's angle.
        engine::Tween::Kill(*world.Object("Needle"));
        needle->SetLocalEulerAngles({0, 0, c.angle});
        world.Frames(1);
        EXPECT_EQ(dial->IsBlinking(), c.blinks);
        EXPECT_EQ(world.Object("Hint")->ActiveSelf(), c.blinks);
        // Leaving the arc must end the pulse within one frame and put the scale back, even when it
        // stopped midway.
        needle->SetLocalEulerAngles({0, 0, 90});
        world.Frames(1);
        EXPECT_FALSE(dial->IsBlinking());
        EXPECT_EQ(world.Object("Hint")->transform().LocalScale(), engine::Vec3(1, 1, 1));
    }
}

}  // namespace
