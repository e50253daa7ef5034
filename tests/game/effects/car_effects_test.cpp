// The car's effects on a small car: the smoke that stops after the level start, plays at a drift
// and at a drag race's start; the gate burst at parts and decal gates only; the exhaust flames'
// nitro stretch and its overlap; the speed lines' delayed start, nitro speed and stops; smoke and
// speed lines that stop while the car stands and come back when it drives; the neon sign's blink;
// and the wheels that spin only while the car drives. The car drives at 10 m/s unless a test
// parks it.
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/sprite_renderer.h"
#include "game/car/car_parts_manager.h"
#include "game/car/car_wheel.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "support/content_runtime.h"

using engine::ParticleSystem;
using engine::Vec3;

namespace {

const char* kLevel = R"({"name": "L", "objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Car", "components": [
    {"type": "CarParticleEffect", "_smokeEffects": ["Car/SmokeL", "Car/SmokeR"], "_gateEffect": "Car/Burst"},
    {"type": "PlayerParticleEffect", "_speedingEffect": "Car/Lines"}],
   "children": [
    {"name": "SmokeL", "components": [{"type": "ParticleSystem", "_emission": {"rateOverTime": 30}}]},
    {"name": "SmokeR", "components": [{"type": "ParticleSystem", "_emission": {"rateOverTime": 30}}]},
    {"name": "Burst", "components": [{"type": "ParticleSystem", "_main": {"duration": 0.2, "looping": false, "playOnAwake": false, "startLifetime": 0.4},
                                      "_emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 10}]}}]},
    {"name": "Lines", "components": [{"type": "ParticleSystem", "_main": {"playOnAwake": false}}]},
    {"name": "Exhaust", "components": [{"type": "CarExhaust"}], "children": [
      {"name": "FlameL", "scale": [1, 1, 0.15], "children": [{"name": "Inner", "scale": [1, 1, 0.5]}]},
      {"name": "FlameR", "scale": [2, 3, 0.25]}]},
    {"name": "Build", "components": [{"type": "CarPartsManager"}], "children": [
      {"name": "Wheels", "children": [
        {"name": "Stock", "components": [{"type": "CarWheel"}], "children": [{"name": "W1"}, {"name": "W2"}]},
        {"name": "Sport", "active": false, "components": [{"type": "CarWheel"}], "children": [{"name": "W3"}]}]}]}]},
  {"name": "Sign", "components": [{"type": "SpriteRenderer", "_color": [1, 1, 1, 0.8]}, {"type": "NeonLight"}]}
]})";

struct CarEffects : ::testing::Test {
    CarEffects() {
        c.Write("scenes/l.json", kLevel);
        c.Start({"scenes/l.json"});
        EXPECT_TRUE(c.Load(0).empty());
        c.Frame();
    }
    engine::GameObject* Obj(const std::string& path) { return c.Rt().FindObject("L/" + path); }
    ParticleSystem* Ps(const std::string& path) { return Obj(path)->GetComponent<ParticleSystem>(); }
    // One frame, the car driving on first unless it is parked.
    void Frame() {
        if (!parked) {
            engine::Transform& car = Obj("Car")->transform();
            car.SetPosition(car.Position() + Vec3(0, 0, 10.0f / 60));
        }
        c.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void LevelStart() { game::managers::GameManager::Instance()->LevelStart(); }

    bool parked = false;

    testsupport::ContentRuntime c;
};

TEST_F(CarEffects, SmokeStopsTwoSecondsAfterTheStartAndAgainAfterADragRaceStart) {
    EXPECT_TRUE(Ps("Car/SmokeL")->IsEmitting()) << "the smoke plays from the start";
    LevelStart();
    Frames(119);
    EXPECT_TRUE(Ps("Car/SmokeL")->IsEmitting());
    Frame();
    EXPECT_FALSE(Ps("Car/SmokeL")->IsEmitting());
    EXPECT_FALSE(Ps("Car/SmokeR")->IsEmitting());
    EXPECT_GT(Ps("Car/SmokeL")->ParticleCount(), 0) << "the puffs in the air fade out by themselves";

    game::DragRaceTrigger::OnDragRaceStart.Raise();
    EXPECT_TRUE(Ps("Car/SmokeL")->IsEmitting());
    EXPECT_TRUE(Ps("Car/SmokeR")->IsEmitting());
    Frames(120);
    EXPECT_FALSE(Ps("Car/SmokeL")->IsEmitting());
}

// The drift's smoke goes on while the car swings into the bay and stops once it stands parked.
TEST_F(CarEffects, TheDriftPlaysTheSmokeUntilTheCarIsParked) {
    LevelStart();
    Frames(121);
    game::DriftTrigger::OnDrifting.Raise(Vec3(0, 0, 0), Vec3(0, 90, 0), engine::Action([] {}));
    Frames(60);
    EXPECT_TRUE(Ps("Car/SmokeL")->IsEmitting()) << "swinging";
    parked = true;
    Frames(5);
    EXPECT_TRUE(Ps("Car/SmokeL")->IsEmitting()) << "a few slow frames are not yet standing";
    Frames(600);
    EXPECT_FALSE(Ps("Car/SmokeL")->IsEmitting()) << "parked";
    EXPECT_FALSE(Ps("Car/SmokeR")->IsEmitting());
}

// A car that stands shows no speed lines and, from the level's start on, no smoke: waiting for
// the joystick's first drag, say. Both come back the frame it drives off, as far as the events
// still want them (the smoke only until its two seconds are over).
TEST_F(CarEffects, SmokeAndSpeedLinesStopWhileTheCarStandsAndComeBackWhenItMoves) {
    ParticleSystem* lines = Ps("Car/Lines");
    ParticleSystem* smoke = Ps("Car/SmokeL");
    parked = true;
    Frames(30);
    EXPECT_TRUE(smoke->IsEmitting()) << "the start screen's revving smoke";
    LevelStart();
    Frames(1);
    EXPECT_TRUE(smoke->IsEmitting()) << "at the start the car may be about to drive off";
    Frames(9);
    EXPECT_FALSE(smoke->IsEmitting()) << "the level has started and the car stands";
    Frames(91);
    EXPECT_FALSE(lines->IsEmitting()) << "the lines' delay is over, but the car stands";
    parked = false;
    Frames(1);
    EXPECT_TRUE(smoke->IsEmitting()) << "the car moves within the smoke's two seconds";
    EXPECT_TRUE(lines->IsEmitting());
    Frames(30);
    EXPECT_FALSE(smoke->IsEmitting()) << "two seconds after the start";
    EXPECT_TRUE(lines->IsEmitting());
    parked = true;
    Frames(10);
    EXPECT_FALSE(lines->IsEmitting());
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    EXPECT_FALSE(smoke->IsEmitting()) << "the race has started, the car has not moved yet";
    parked = false;
    Frames(1);
    EXPECT_TRUE(smoke->IsEmitting()) << "off the line";
    EXPECT_TRUE(lines->IsEmitting());
}

TEST_F(CarEffects, PartsAndDecalGatesBurstAndNothingElseDoes) {
    ParticleSystem* burst = Ps("Car/Burst");
    const struct {
        const char* what;
        void (*raise)();
        bool bursts;
    } cases[] = {
        {"good parts", [] { game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100.0f); }, true},
        {"bad parts", [] { game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100.0f); }, true},
        {"decal", [] { game::gates::DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition{}, 50.0f, 3); }, true},
        {"paint", [] { game::gates::PaintGate::OnPaintGateEntry.Raise(engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}, 0.5f); }, false},
        {"cash", [] { game::Cash::OnCashCollection.Raise(100.0f); }, false},
        {"nitro", [] { game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f); }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Frames(60);  // the last burst is over
        ASSERT_FALSE(burst->IsPlaying());
        k.raise();
        Frame();
        EXPECT_EQ(burst->IsPlaying(), k.bursts);
        EXPECT_EQ(burst->ParticleCount() > 0, k.bursts);
    }
}

// Nitro of 2 s: each flame's Z scale goes to 0.4 in 0.1 s and back 2 s after the pickup to what
// it was; X and Y and the flames' own children are untouched.
TEST_F(CarEffects, NitroStretchesEveryFlameForTheBoostAndRestoresItsOwnScale) {
    auto scale = [&](const char* flame) { return Obj(std::string("Car/Exhaust/") + flame)->transform().LocalScale(); };
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(6);
    EXPECT_EQ(scale("FlameL"), Vec3(1, 1, 0.4f));
    EXPECT_EQ(scale("FlameR"), Vec3(2, 3, 0.4f));
    EXPECT_EQ(Obj("Car/Exhaust/FlameL/Inner")->transform().LocalScale(), Vec3(1, 1, 0.5f));
    Frames(113);  // 1.98 s
    EXPECT_EQ(scale("FlameL").z, 0.4f);
    Frames(8);
    EXPECT_EQ(scale("FlameL"), Vec3(1, 1, 0.15f));
    EXPECT_EQ(scale("FlameR"), Vec3(2, 3, 0.25f));
}

// A second pickup while the first waits records the stretched scales; ending last, it leaves them.
TEST_F(CarEffects, ASecondNitroRestoresOnlyWhatItRecorded) {
    auto z = [&] { return Obj("Car/Exhaust/FlameL")->transform().LocalScale().z; };
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(30);
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(100);  // the first run has restored 0.15
    EXPECT_FLOAT_EQ(z(), 0.15f);
    Frames(60);
    EXPECT_FLOAT_EQ(z(), 0.4f) << "the second run ends on the scale of its own pickup";
}

TEST_F(CarEffects, SpeedLinesStartAfterTheDelayRunAtTheNitroSpeedAndStopAtTheFinales) {
    ParticleSystem* lines = Ps("Car/Lines");
    LevelStart();
    Frames(89);
    EXPECT_FALSE(lines->IsPlaying());
    game::GarageLineTrigger::OnGarageLineCross.Raise();  // before the delay: the lines still start
    Frame();
    EXPECT_TRUE(lines->IsPlaying()) << "1.5 s after the start";

    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    EXPECT_EQ(lines->Main().SimulationSpeed(), 1.5f);
    Frames(60);
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 2.5f);
    EXPECT_EQ(lines->Main().SimulationSpeed(), 2.5f);
    Frames(61);
    EXPECT_EQ(lines->Main().SimulationSpeed(), 1.0f) << "the first boost ends on the speed of its own pickup";
    Frames(60);
    EXPECT_EQ(lines->Main().SimulationSpeed(), 1.5f) << "the second, ending last, on the speed of its pickup";

    game::GarageLineTrigger::OnGarageLineCross.Raise();
    EXPECT_FALSE(lines->IsEmitting());
    lines->Play();
    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action([] {}));
    EXPECT_FALSE(lines->IsEmitting());
}

// 8 fades of 0.1 s: dark at 0.1, 0.3, 0.5 and 0.7 s, back at its own alpha at 0.8 s and after.
TEST_F(CarEffects, NeonBlinksFourTimesAndStaysLit) {
    engine::SpriteRenderer* sign = Obj("Sign")->GetComponent<engine::SpriteRenderer>();
    // The tween began in the first frame; k frames later it is k/60 s in.
    int done = 0;
    for (const auto& [frame, alpha] : {std::pair{6, 0.0f}, {12, 0.8f}, {18, 0.0f}, {30, 0.0f}, {42, 0.0f}, {48, 0.8f}, {120, 0.8f}}) {
        Frames(frame - done);
        done = frame;
        EXPECT_NEAR(sign->GetColor().a, alpha, 1e-4f) << "frame " << frame;
    }
    EXPECT_NEAR(sign->GetColor().a, 0.8f, 1e-6f);
}

TEST_F(CarEffects, WheelsTurnOnlyWhileTheCarDrives) {
    auto* parts = Obj("Car/Build")->GetComponent<game::CarPartsManager>();
    auto euler = [&](const char* w) { return Obj(std::string("Car/Build/Wheels/") + w)->transform().LocalRotation(); };
    const engine::Quat still = euler("Stock/W1");
    Frames(30);
    EXPECT_EQ(euler("Stock/W1"), still) << "still before the start";
    EXPECT_FALSE(parts->IsWheelRotating());

    LevelStart();
    Frame();
    EXPECT_TRUE(parts->IsWheelRotating());
    const engine::Quat turning = euler("Stock/W1");
    EXPECT_NE(turning, still);
    // 2500 degrees per second about local X: one frame turns 41.67 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(turning * glm::inverse(still))), 2500.0f / 60.0f, 0.05f);

    Obj("Car/Build/Wheels/Sport")->SetActive(true);  // a set switched on mid-drive turns at once
    const engine::Quat sport = euler("Sport/W3");
    Frame();
    EXPECT_NE(euler("Sport/W3"), sport);

    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action([] {}));
    EXPECT_FALSE(parts->IsWheelRotating());
    const engine::Quat waiting = euler("Stock/W1");
    Frames(10);
    EXPECT_EQ(euler("Stock/W1"), waiting) << "still at the strip";
    game::DragRaceTrigger::OnDragRaceStart.Raise();
    Frame();
    EXPECT_NE(euler("Stock/W1"), waiting);

    game::DriftTrigger::OnDriftingComplete.Raise();
    EXPECT_FALSE(parts->IsWheelRotating());
    const engine::Quat parked = euler("Stock/W1");
    Frames(10);
    EXPECT_EQ(euler("Stock/W1"), parked) << "still once parked";
}

}  // namespace
