// The car and the opponent along their roads: the ramp to the top speed, the one completion at
// the end of the road, the stops of the finales, top-speed changes, a frozen clock, and the
// opponent waiting for the drag race.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/path/road_path.h"
#include "game/controllers/path_follow_controller.h"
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
std::string Level(float length, const std::string& carFields = "") {
    return R"({"name": "L", "objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
      {"name": "Road", "components": [{"type": "RoadPath", "_buildMesh": false,
        "_points": [[0, 0, 0], [0, 0, )" + std::to_string(length) + R"(]]}]},
      {"name": "Car", "components": [{"type": "PathFollowController", "_path": "Road")" + carFields + R"(}]},
      {"name": "Rival", "position": [6, 0, -5], "components": [{"type": "NPCPathFollower", "_path": "Rival Road"}]},
      {"name": "Rival Road", "position": [6, 0, 0], "components": [{"type": "RoadPath", "_buildMesh": false,
        "_points": [[0, 0, 0], [0, 0, 30]]}]}
    ]})";
}

int g_completions = 0;
void CountCompletion() { ++g_completions; }

struct Drive : ::testing::Test {
    void Make(float length = 200, const std::string& carFields = "") {
        world = std::make_unique<game_test::GameWorld>(std::vector<std::string>{Level(length, carFields)});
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

}  // namespace
