// The car and the opponent along their roads: the ramp to the top speed, the one completion at
// the end of the road, the stops of the finales, top-speed changes, the car's answers to its
// gears, the braking past the drag finish line, a frozen clock, and the opponent waiting for the
// drag race and braking at the end of its road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/path/road_path.h"
#include "game/controllers/path_follow_controller.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/npc_path_follower.h"
#include "game/game_world.h"
#include "game/managers/game_manager.h"

using game::controllers::PathFollowController;
using game::managers::GameManager;

namespace {

// A straight road along +Z of `length` metres, the car at its start, a GameManager and a
// LevelManager (a completion asks it for the next level); no UIManager.
// `carComponents` go on the car beside its controller; `rivalFields` into the opponent's follower.
std::string Level(float length, const std::string& carFields = "", const std::string& carComponents = "",
                  const std::string& rivalFields = "") {
    return R"({"name": "L", "objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
      {"name": "Road", "components": [{"type": "RoadPath", "_buildMesh": false,
        "_points": [[0, 0, 0], [0, 0, )" + std::to_string(length) + R"(]]}]},
      {"name": "Car", "components": [{"type": "PathFollowController", "_path": "Road")" + carFields + "}" + carComponents + R"(]},
      {"name": "Rival", "position": [6, 0, -5], "components": [{"type": "NPCPathFollower", "_path": "Rival Road")" + rivalFields + R"(}]},
      {"name": "Rival Road", "position": [6, 0, 0], "components": [{"type": "RoadPath", "_buildMesh": false,
        "_points": [[0, 0, 0], [0, 0, 30]]}]}
    ]})";
}

int g_completions = 0;
void CountCompletion() { ++g_completions; }

struct Drive : ::testing::Test {
    void Make(float length = 200, const std::string& carFields = "", const std::string& carComponents = "",
              const std::string& rivalFields = "") {
        world = std::make_unique<game_test::GameWorld>(std::vector<std::string>{Level(length, carFields, carComponents, rivalFields)});
        world->Open();
        world->Frames(1);
        car = world->Get<PathFollowController>("Car");
        ASSERT_NE(car, nullptr);
        g_completions = 0;
        GameManager::Instance()->OnLevelComplete.Subscribe(&CountCompletion);
    }
    void Start() { GameManager::Instance()->LevelStart(); }
    float Z() const { return car->transform().Position().z; }

    std::unique_ptr<game_test::GameWorld> world;
    PathFollowController* car = nullptr;
};

TEST_F(Drive, DefaultsReachTenUnitsPerSecondAfterTwoSecondsHavingCoveredTen) {
    Make();
    world->Frames(60);
    EXPECT_EQ(car->CurrentSpeed(), 0.0f) << "waits for the level start";
    EXPECT_EQ(Z(), 0.0f);
    Start();
    world->Frames(120);
    EXPECT_NEAR(car->CurrentSpeed(), 10.0f, 1e-4f);
    // Each frame adds its speed after the ramp step: half a frame's travel ahead of the exact 10.
    EXPECT_NEAR(car->DistanceTravelled(), 10.0f, 0.1f);
    EXPECT_NEAR(Z(), car->DistanceTravelled(), 1e-3f);
    const float d = car->DistanceTravelled();
    world->Frames(60);
    EXPECT_EQ(car->CurrentSpeed(), 10.0f);
    EXPECT_NEAR(car->DistanceTravelled() - d, 10.0f, 1e-3f);
}

TEST_F(Drive, EndOfTheRoadCompletesTheLevelOnceAndTheCarStaysThere) {
    Make(20);
    Start();
    int framesToEnd = 0;
    while (!car->HasReachedEnd() && framesToEnd < 1000) world->Frames(1), ++framesToEnd;
    EXPECT_EQ(g_completions, 1);
    EXPECT_GE(car->DistanceTravelled(), 20.0f);
    EXPECT_NEAR(Z(), 20.0f, 1e-3f) << "the stop mode holds the last point";
    const float d = car->DistanceTravelled();
    world->Frames(120);
    EXPECT_EQ(g_completions, 1);
    EXPECT_EQ(car->DistanceTravelled(), d);
    EXPECT_NEAR(Z(), 20.0f, 1e-3f);
    EXPECT_EQ(world->Settings().GetInt("LastPlayedSceneIndex", -1), 4) << "the completion stored the progress";
}

TEST_F(Drive, StopsHaltTheCarInTheSameFrameUntilAStartEvent) {
    const std::pair<const char*, std::function<void(PathFollowController&)>> stops[] = {
        {"drifting", [](PathFollowController&) { game::DriftTrigger::OnDrifting.Raise({}, {}, engine::Action{}); }},
        {"drag race preparation", [](PathFollowController&) { game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{}); }},
        {"StopFollowing", [](PathFollowController& c) { c.StopFollowing(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        Make();
        Start();
        world->Frames(30);
        ASSERT_GT(car->CurrentSpeed(), 0.0f);
        stop(*car);
        EXPECT_EQ(car->CurrentSpeed(), 0.0f);
        EXPECT_FALSE(car->CanFollow());
        const float z = Z();
        world->Frames(60);
        EXPECT_EQ(Z(), z);
        // The drag race's start drives on, from 0 at the ramp rate.
        game::DragRaceTrigger::OnDragRaceStart.Raise();
        world->Frames(1);
        EXPECT_NEAR(car->CurrentSpeed(), 5.0f / 60.0f, 1e-6f);
        EXPECT_GT(Z(), z);
    }
}

TEST_F(Drive, TopSpeedChanges) {
    struct Case {
        float top;
        int frames;
        float speed;
    };
    // Up: gradual, 5 per second. Down: at once, the next frame.
    for (const Case c : {Case{20, 60, 15}, Case{20, 240, 20}, Case{5, 1, 5}}) {
        SCOPED_TRACE(c.top);
        Make();
        Start();
        world->Frames(130);
        ASSERT_EQ(car->CurrentSpeed(), 10.0f);
        car->SetTopSpeed(c.top);
        world->Frames(c.frames);
        EXPECT_NEAR(car->CurrentSpeed(), c.speed, 1e-3f);
    }
    // While waiting only the top speed changes.
    Make();
    car->SetTopSpeed(20);
    world->Frames(60);
    EXPECT_EQ(car->TopSpeed(), 20.0f);
    EXPECT_EQ(car->CurrentSpeed(), 0.0f);
    EXPECT_EQ(Z(), 0.0f);
}

// In a gear race the car's gears drive it: a gear's top speed comes through the gradual change, a
// bad shift cuts the speed and the climb's rate by its penalty factor (the rate then growing back
// in proportion to itself, as the dial's does), and a good shift gives the full rate back at once.
// A penalty factor above 1 is no boost.
TEST_F(Drive, TheCarAnswersItsGears) {
    Make(400, "", R"(, {"type": "CarGear"})");
    game::CarGear* gear = world->Get<game::CarGear>("Car");
    ASSERT_NE(gear, nullptr);
    Start();
    world->Frames(130);
    ASSERT_EQ(car->CurrentSpeed(), 10.0f);
    gear->OnTopSpeedChange.Raise(20.0f);
    EXPECT_EQ(car->TopSpeed(), 20.0f);
    EXPECT_EQ(car->CurrentSpeed(), 10.0f) << "no jump";
    world->Frames(60);
    EXPECT_NEAR(car->CurrentSpeed(), 15.0f, 1e-3f) << "5 a second";

    gear->OnInvalidShift.Raise(0.5f);
    EXPECT_NEAR(car->CurrentSpeed(), 7.5f, 1e-4f);
    EXPECT_NEAR(car->CurrentSpeedMultiplier(), 2.5f, 1e-4f);
    world->Frames(1);
    EXPECT_NEAR(car->CurrentSpeedMultiplier(), 2.5f * (1 + 1 / 60.0f), 1e-4f) << "growing in proportion to itself";
    world->Frames(41);
    EXPECT_NEAR(car->CurrentSpeedMultiplier(), 5.0f, 0.01f) << "back to full in about 0.7 s";
    gear->OnInvalidShift.Raise(0.5f);
    gear->OnValidShift.Raise();
    EXPECT_EQ(car->CurrentSpeedMultiplier(), 5.0f) << "a good shift keeps the climb going";

    const float speed = car->CurrentSpeed();
    gear->OnInvalidShift.Raise(3.0f);
    EXPECT_EQ(car->CurrentSpeed(), speed);
    EXPECT_EQ(car->CurrentSpeedMultiplier(), 5.0f);
}

// Past the drag finish line the car keeps its speed until it must brake, then brakes evenly at
// 8 m/s² (harder when the road left is too short for that) to roll up to the road's end at walking
// pace, where it completes the level once; a second crossing of the line changes nothing.
TEST_F(Drive, PastTheDragFinishLineTheCarBrakesEvenlyToTheEndOfTheRoad) {
    Make(100);
    car->SetTopSpeed(20);
    Start();
    world->Frames(300);
    ASSERT_EQ(car->CurrentSpeed(), 20.0f);
    const float left = 100 - car->DistanceTravelled();
    ASSERT_GT(left, 30.0f);
    game::DragLineTrigger::OnDragLineCross.Raise();
    int frames = 0;
    float last = 20;
    float firstSlower = -1;  // the road left when it began to brake
    while (!car->HasReachedEnd() && frames < 1000) {
        world->Frames(1);
        ++frames;
        if (frames == 30) game::DragLineTrigger::OnDragLineCross.Raise();
        const float roadLeft = 100 - car->DistanceTravelled();
        if (firstSlower < 0 && car->CurrentSpeed() < 20) firstSlower = roadLeft;
        ASSERT_LE(car->CurrentSpeed(), std::sqrt(4 + 16 * std::max(roadLeft, 0.0f)) + 0.2f) << "frame " << frames;
        ASSERT_LE(car->CurrentSpeed(), last + 1e-4f) << "only slower, frame " << frames;
        last = car->CurrentSpeed();
    }
    EXPECT_TRUE(car->HasReachedEnd());
    EXPECT_NEAR(last, 2.0f, 0.05f) << "rolls up to the end";
    EXPECT_NEAR(firstSlower, (400 - 4) / 16.0f, 1.0f) << "brakes from 20 m/s at 8 m/s² over the last 25 m";
    EXPECT_EQ(g_completions, 1);

    // Too little road left for 8 m/s²: it brakes harder, from the line on, and still rolls up.
    Make(70);
    car->SetTopSpeed(20);
    Start();
    world->Frames(280);
    ASSERT_EQ(car->CurrentSpeed(), 20.0f);
    ASSERT_LT(70 - car->DistanceTravelled(), 20.0f);
    ASSERT_GT(70 - car->DistanceTravelled(), 10.0f);
    game::DragLineTrigger::OnDragLineCross.Raise();
    world->Frames(2);
    EXPECT_LT(car->CurrentSpeed(), 20.0f) << "braking at once";
    EXPECT_GT(car->CurrentSpeed(), 19.0f) << "not a jump";
    while (!car->HasReachedEnd() && frames < 2000) world->Frames(1), ++frames;
    EXPECT_TRUE(car->HasReachedEnd());
    EXPECT_NEAR(car->CurrentSpeed(), 2.0f, 0.3f);
}

TEST_F(Drive, TimeScaleZeroFreezesRampAndTravel) {
    Make();
    Start();
    world->Frames(30);
    const float speed = car->CurrentSpeed(), d = car->DistanceTravelled();
    world->rt().SetTimeScale(0);
    world->Frames(60);
    EXPECT_EQ(car->CurrentSpeed(), speed);
    EXPECT_EQ(car->DistanceTravelled(), d);
    world->rt().SetTimeScale(1);
    world->Frames(1);
    EXPECT_GT(car->DistanceTravelled(), d);
}

TEST_F(Drive, AnEditedRoadKeepsTheCarWhereItIs) {
    Make();
    Start();
    world->Frames(150);
    const float z = Z();
    // The same line, begun 10 m further back: the car is now 10 m further along it.
    world->Get<engine::RoadPath>("Road")->SetPoints({{0, 0, -10}, {0, 0, 200}});
    EXPECT_NEAR(car->DistanceTravelled(), z + 10, 0.01f);
    world->Frames(1);
    EXPECT_NEAR(Z(), z + car->CurrentSpeed() / 60.0f, 0.01f);
}

TEST_F(Drive, TheOpponentWaitsForTheDragRaceThenNeverStops) {
    Make();
    auto* rival = world->Get<game::NPCPathFollower>("Rival");
    Start();
    world->Frames(60);
    EXPECT_EQ(rival->transform().Position(), engine::Vec3(6, 0, -5)) << "the level start is not its start";
    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{});
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    world->Frames(1);
    const engine::Vec3 p = rival->transform().Position();
    EXPECT_NEAR(p.x, 6, 1e-4f);
    EXPECT_NEAR(p.z, 0, 0.01f) << "put at the start of its own road";
    world->Frames(600);
    EXPECT_EQ(rival->CurrentSpeed(), 10.0f);
    EXPECT_NEAR(rival->transform().Position().z, 30, 1e-3f) << "held at the end of its road";
    const float d = rival->DistanceTravelled();
    world->Frames(60);
    EXPECT_NEAR(rival->DistanceTravelled() - d, 10, 1e-3f) << "still going";
}

// With a braking stretch the opponent brakes within the last metres of its road, rolling up to
// its end at walking pace.
TEST_F(Drive, TheOpponentBrakesOverTheLastStretchOfItsRoad) {
    Make(200, "", "", R"(, "_brakeDistance": 10)");
    auto* rival = world->Get<game::NPCPathFollower>("Rival");
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    float before = 0;
    while (rival->DistanceTravelled() < 20 - 1e-3f && before >= 0) {
        world->Frames(1);
        if (rival->DistanceTravelled() < 19) before = rival->CurrentSpeed();
        if (world->rt().GetTime().frameCount > 2000) before = -1;
    }
    world->Frames(1);
    EXPECT_EQ(before, 10.0f) << "full speed until its last 10 m";
    world->Frames(120);
    EXPECT_NEAR(rival->transform().Position().z, 30, 1e-3f);
    EXPECT_EQ(rival->CurrentSpeed(), 2.0f);
}

}  // namespace
