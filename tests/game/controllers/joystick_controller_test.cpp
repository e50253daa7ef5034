// Free driving with the floating joystick over a ground collider: the dead zone, the heading
// from the drag's direction (screen right is world +x, up is +z), the smoothing of the heading,
// driving only over ground (sliding along its edge), the stop at release, nothing before the
// level start, and the stop at the drift zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/controllers/joystick_controller.h"
#include "game/finales/drift_trigger.h"
#include "game/game_world.h"
#include "game/managers/game_manager.h"

using game::controllers::JoystickController;
using game::managers::GameManager;

namespace {

// Ground (layer 8) 40 m square round the origin; the car at the origin facing +z.
const char* kScene = R"({"name": "L", "objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
  {"name": "Ground", "layer": 8, "components": [{"type": "BoxCollider", "_center": [0, -0.25, 0], "_size": [40, 0.5, 40]}]},
  {"name": "Car", "components": [{"type": "JoystickController", "_rayOrigin": "Car/RayOrigin", "_groundLayerMask": 256}],
   "children": [{"name": "RayOrigin", "position": [0, 2, 0]}]}
]})";

struct Joystick : ::testing::Test {
    Joystick() : world({kScene}) {}
    void SetUp() override {
        world.Open();
        world.Frames(1);
        car = world.Get<JoystickController>("Car");
    }
    engine::Input& In() { return world.rt().GetInput(); }
    // A press at the centre of the screen, then the finger held `dx, dy` pixels from it.
    void Hold(float dx, float dy, int frames) {
        const engine::Vec2 c{360, 640};
        In().FeedPointerDown(c);
        world.Frames(1);
        In().FeedPointerMove(c + engine::Vec2(dx, dy));
        world.Frames(frames);
    }
    void Release() {
        In().FeedPointerUp(In().PointerPosition());
        world.Frames(1);
    }
    engine::Vec3 Pos() { return car->transform().Position(); }

    game_test::GameWorld world;
    JoystickController* car = nullptr;
};

TEST_F(Joystick, NothingHappensBeforeTheLevelStart) {
    Hold(200, 0, 30);
    EXPECT_EQ(Pos(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(car->StartPosition(), engine::Vec3(0, 0, 0)) << "not even the press point";
    Release();
}

TEST_F(Joystick, DragBeyondTheDeadZoneTurnsTowardItsDirectionAndDrivesOverGround) {
    struct Case {
        const char* what;
        float dx, dy;
        bool moves;
        engine::Vec3 heading;  // where the car ends up facing (about)
    };
    const Case cases[] = {
        {"a drag of 10 pixels is inside the dead zone", 10, 0, false, {0, 0, 1}},
        {"right is world +x", 50, 0, true, {1, 0, 0}},
        {"up is world +z", 0, 80, true, {0, 0, 1}},
        {"down is world -z", 0, -80, true, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        GameManager::Instance()->LevelStart();
        Hold(c.dx, c.dy, 90);
        const engine::Vec3 p = Pos();
        EXPECT_EQ(glm::length(p) > 1.0f, c.moves);
        if (c.moves) {
            // The heading turns a little past the drag's direction (about 6 degrees a frame of
            // extra turn toward which the car keeps easing), so compare loosely.
            EXPECT_GT(glm::dot(car->transform().Forward(), c.heading), 0.9f);
            EXPECT_NEAR(glm::length(car->Direction() - c.heading), 0, 1e-3f) << "the heading settles on the drag";
        }
        const engine::Vec3 at = Pos();
        Release();
        world.Frames(30);
        EXPECT_EQ(Pos(), at) << "no coasting after the release";
    }
}

TEST_F(Joystick, HeadingEasesTowardTheDragByHalfEachFrame) {
    GameManager::Instance()->LevelStart();
    Hold(50, 0, 1);
    EXPECT_NEAR(car->Direction().x, 0.5f, 1e-6f);
    world.Frames(1);
    EXPECT_NEAR(car->Direction().x, 0.75f, 1e-6f);
    EXPECT_EQ(car->CurrentDirection(), engine::Vec3(1, 0, 0));
    Release();
}

TEST_F(Joystick, CarStopsWhereTheGroundEndsAndAtTheDriftZone) {
    GameManager::Instance()->LevelStart();
    Hold(0, 100, 600);  // 5 m/s for 10 s: far past the ground's edge at z = 20
    EXPECT_TRUE(car->CanMove());
    EXPECT_LT(Pos().z, 20.2f);
    EXPECT_GT(Pos().z, 19.5f);
    Release();
    GameManager::Instance()->LevelStart();
    Hold(0, -100, 30);
    const engine::Vec3 at = Pos();
    game::DriftTrigger::OnDrifting.Raise(engine::Vec3(0, 0, 0), engine::Vec3(0, 0, 0), engine::Action());
    world.Frames(30);
    EXPECT_EQ(Pos(), at) << "the drift takes the control";
    EXPECT_FALSE(car->CanControl());
    Release();
}

// Pushed at the ground's edge the car keeps the part of its step along the edge: driven up into
// the far edge and then dragged up and to the right, it slides right along it; straight at the
// edge it stands, or nearly (still steering); dragged back in, it drives back in at once. It is never off
// the ground, so it can never be stranded there.
TEST_F(Joystick, AtTheGroundsEdgeTheCarSlidesAlongItAndDrivesBackIn) {
    GameManager::Instance()->LevelStart();
    Hold(0, 100, 300);
    ASSERT_GT(Pos().z, 19.5f);
    Release();
    struct Case {
        const char* what;
        float dx, dy;
        float minDx, maxDx, minDz, maxDz;  // how far it goes in a second
    };
    const Case cases[] = {
        {"up and to the right: along the edge", 100, 100, 2.5f, 5.01f, -0.01f, 0.01f},
        // Steering holds the car a few degrees past the drag's heading: it creeps along the edge.
        {"straight at the edge: it stands, or creeps along it", 0, 100, -1, 1, -0.01f, 0.01f},
        {"down: back in", 0, -100, -1, 1, -5.01f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.dx, c.dy, 30);  // turned toward the drag
        const engine::Vec3 from = Pos();
        world.Frames(60);
        const engine::Vec3 d = Pos() - from;
        EXPECT_TRUE(car->CanMove());
        EXPECT_GE(d.x, c.minDx);
        EXPECT_LE(d.x, c.maxDx);
        EXPECT_GE(d.z, c.minDz);
        EXPECT_LE(d.z, c.maxDz);
        EXPECT_LE(Pos().z, 20.0f) << "never past the edge";
        EXPECT_EQ(Pos().y, 0.0f);
        Release();
        if (d.z < 0) break;
    }
}

}  // namespace
