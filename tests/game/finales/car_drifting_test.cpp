// The drift's swing and parking on a car model round a pivot: how many frames the swing lasts
// for a parking heading (counting frames inside the 5 degree tolerance, headings compared as
// plain numbers in 0..360, so no wrap at 0/360), the parking tweens and the confetti action,
// the count that is never reset, and a car that goes while it parks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "game/finales/car_drifting.h"
#include "game/finales/drift_trigger.h"
#include "game/game_world.h"

using game::CarDrifting;
using game::DriftTrigger;

namespace {

std::string Scene(float startHeading, float speed, int turnNo) {
    return R"({"name": "L", "objects": [
      {"name": "Pivot", "position": [2, 0, 3]},
      {"name": "Car", "components": [{"type": "CarDrifting", "_carModel": "Car/Model", "_driftingPivot": "Pivot",
        "_driftingSpeed": )" + std::to_string(speed) + R"(, "_turnNo": )" + std::to_string(turnNo) + R"(}],
       "children": [{"name": "Model", "rotation": [0, )" + std::to_string(startHeading) + R"(, 0]}]}
    ]})";
}

int g_parked = 0;

struct Drift : ::testing::Test {
    void Make(float startHeading, float speed = 200, int turnNo = 2) {
        world.reset();  // one runtime at a time
        world = std::make_unique<game_test::GameWorld>(std::vector<std::string>{Scene(startHeading, speed, turnNo)});
        world->Open();
        world->Frames(1);
        drifting = world->Get<CarDrifting>("Car");
        model = &world->Object("Model")->transform();
        g_parked = 0;
    }
    void Drift_(float heading, engine::Vec3 park = {1.5f, 0, 6}) {
        DriftTrigger::OnDrifting.Raise(park, engine::Vec3(0, heading, 0), engine::Action([] { ++g_parked; }));
    }
    // Frames (of `dt`) until the swing ends; -1 if it has not after `limit`.
    int FramesToPark(float dt, int limit = 400) {
        for (int f = 1; f <= limit; ++f) {
            world->rt().Frame(dt);
            if (!drifting->IsDrifting()) return f;
        }
        return -1;
    }

    std::unique_ptr<game_test::GameWorld> world;
    CarDrifting* drifting = nullptr;
    engine::Transform* model = nullptr;
};

TEST_F(Drift, SwingEndsInTheTurnNoThFrameWithinToleranceOfTheParkingHeadingWithoutWrapping) {
    struct Case {
        const char* what;
        float start, target, speed, fps;
        int turnNo, frames;
    };
    const Case cases[] = {
        // 4 degrees a frame: 88 and 92 are the frames within 5 of 90.
        {"50 fps, the second frame near the heading", 0, 90, 200, 50, 2, 23},
        {"the first frame's turn already counts", 86, 90, 200, 50, 2, 2},
        // Parking heading 0: 356 is 356 away, not 4; 0 and 4 count.
        {"heading 0 is met only below 5", 340, 0, 200, 50, 2, 6},
        // Parking heading 358: 356 counts, then 0 (358 away) and 4 do not; a whole turn later
        // 356 comes round again.
        {"heading 358 is not met by 0", 340, 358, 200, 50, 2, 94},
        // 3.33 degrees a frame: 86.7, 90 and 93.3 lie within 5 of 90.
        {"three counted frames at 60 fps", 0, 90, 200, 60, 3, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.start, c.speed, c.turnNo);
        Drift_(c.target);
        EXPECT_EQ(FramesToPark(1.0f / c.fps), c.frames);
        EXPECT_EQ(drifting->CurrentTurnNo(), c.turnNo);
        EXPECT_LT(std::fabs(model->LocalEulerAngles().y - c.target), 5.0f + 1e-3f) << "ends within the tolerance";
    }
}

TEST_F(Drift, ModelSwingsRoundThePivotThenParksAtTheExactPoseAndCallsTheConfettiOnce) {
    Make(0);
    const engine::Vec3 pivot{2, 0, 3};
    const float radius = glm::length(model->Position() - pivot);
    Drift_(180);
    world->Frames(10);
    EXPECT_TRUE(drifting->IsDrifting());
    EXPECT_NEAR(glm::length(model->Position() - pivot), radius, 1e-3f) << "an orbit about the pivot";
    EXPECT_NEAR(model->LocalEulerAngles().y, 10 * 200 / 60.0f, 1e-3f) << "the heading grows";
    world->Frames(60);
    ASSERT_FALSE(drifting->IsDrifting());
    EXPECT_EQ(g_parked, 0);
    world->Frames(6);  // the 0.1 s turn to the exact heading
    EXPECT_FLOAT_EQ(model->LocalEulerAngles().y, 180);
    EXPECT_EQ(g_parked, 0) << "the move takes 0.5 s";
    world->Frames(24);
    EXPECT_EQ(g_parked, 1);
    EXPECT_EQ(model->LocalPosition(), engine::Vec3(1.5f, 0, 6));
    world->Frames(60);
    EXPECT_EQ(g_parked, 1);
    // The count stays: a second drift ends in its first frame.
    Drift_(90);
    EXPECT_EQ(FramesToPark(1.0f / 60), 1);
}

TEST_F(Drift, CarThatGoesWhileItParksShowsNoConfetti) {
    Make(86);
    Drift_(90);
    ASSERT_EQ(FramesToPark(1.0f / 60), 2);  // 89.3 and 92.7
    world->Frames(10);
    world->rt().Destroy(world->Object("Car"));
    world->Frames(60);
    EXPECT_EQ(g_parked, 0);
}

}  // namespace
