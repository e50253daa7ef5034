// What the trigger step costs in a frame: one moving car among 1k and 10k still volumes (gates
// on a lattice, the car driving through a row of them and entering one every few frames), and
// the joystick's downward ground ray among as many. The goal is at most 20 us per frame for
// the trigger step at 10k volumes.
#include <benchmark/benchmark.h>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace {

using engine::Vec3;

// Counts the car's entries, so the figures show that the step does find gates.
class EntryCounter : public engine::Component {
public:
    int entries = 0;

protected:
    void OnTriggerEntered(engine::Collider&) override { ++entries; }
};

struct Level {
    engine::Runtime rt{engine::RuntimeConfig{}};
    engine::GameObject* car = nullptr;
    EntryCounter* counter = nullptr;
    float rowLength = 0;

    // `count` gates on a square lattice 6 m apart, optionally each under two holders (as gates
    // sit in a level file: Level/Gates/Gate), and the car at the start of the middle row.
    Level(int count, bool nested, bool file = true) {
        int side = 1;
        while (side * side < count) ++side;
        engine::GameObject* holder = nullptr;
        if (nested) {
            engine::GameObject* level = rt.CreateObject("Level");
            holder = rt.CreateObject("Gates");
            holder->transform().SetParent(&level->transform());
        }
        for (int i = 0; i < count; ++i) {
            engine::GameObject* g = rt.CreateObject("Gate");
            if (holder) g->transform().SetParent(&holder->transform());
            g->transform().SetPosition({float(i % side) * 6.0f, 1, float(i / side) * 6.0f});
            auto* c = g->AddComponent<engine::BoxCollider>();
            c->SetSize({4, 2, 0.5f});
            c->SetIsTrigger(true);
        }
        engine::GameObject* ground = rt.CreateObject("Ground");
        ground->SetLayer(8);
        ground->transform().SetPosition({float(side) * 3, -0.5f, float(side) * 3});
        ground->AddComponent<engine::BoxCollider>()->SetSize({float(side) * 6, 1, float(side) * 6});
        car = rt.CreateObject("Car");
        car->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
        counter = car->AddComponent<EntryCounter>();
        rowLength = float(side) * 6.0f;
        if (file) rt.Get<engine::PhysicsService>().SimulateTriggers();  // files every still volume once
    }
    void Drive(float z) { car->transform().SetPosition({float(int(rowLength / 12)) * 6.0f, 0.5f, z}); }
};

void BM_TriggerStep(benchmark::State& state) {
    Level level(int(state.range(0)), state.range(1) != 0);
    engine::PhysicsService& physics = level.rt.Get<engine::PhysicsService>();
    float z = 0;
    for (auto _ : state) {
        z += 0.25f;  // 15 m/s at 60 frames a second
        if (z > level.rowLength) z = 0;
        level.Drive(z);
        physics.SimulateTriggers();
    }
    state.counters["colliders"] = physics.ColliderCount();
    state.counters["entries/frame"] = benchmark::Counter(double(level.counter->entries) / double(state.iterations()));
}
BENCHMARK(BM_TriggerStep)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"volumes", "nested"})
    ->Unit(benchmark::kMicrosecond);

// Filing a whole level at its first step: every volume's shape, cells and first overlaps
// (the gates all touch the ground slab).
void BM_FirstStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            Level level(int(state.range(0)), false, false);
            state.ResumeTiming();
            level.rt.Get<engine::PhysicsService>().SimulateTriggers();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStep)->Arg(1000)->Arg(10000)->ArgName("volumes")->Unit(benchmark::kMillisecond);

void BM_GroundRay(benchmark::State& state) {
    Level level(int(state.range(0)), false);
    engine::PhysicsService& physics = level.rt.Get<engine::PhysicsService>();
    float z = 0;
    int hits = 0;
    for (auto _ : state) {
        z += 0.25f;
        if (z > level.rowLength) z = 0;
        level.Drive(z);
        engine::RaycastHit hit;
        hits += physics.Raycast({level.rowLength / 2, 1.5f, z}, {0, -1, 0}, 10, engine::LayerBit(8), &hit);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_GroundRay)->Arg(1000)->Arg(10000)->ArgName("volumes")->Unit(benchmark::kMicrosecond);

// The whole frame with the trigger step in it, for scale. Its hooks visit only the car's counter
// (colliders take no per-frame hooks). At 10k volumes a frame measured about 0.41 us, of which
// the trigger step (BM_TriggerStep, flat) is about 0.29 us; the rest is the other stages. The
// removal step closes up the component lists only on frames that removed something, so here it
// costs next to nothing (when it swept them every frame it was 2.1 of a 2.6 us frame).
void BM_Frame(benchmark::State& state) {
    Level level(int(state.range(0)), false);
    float z = 0;
    for (auto _ : state) {
        z += 0.25f;
        if (z > level.rowLength) z = 0;
        level.Drive(z);
        level.rt.Frame(1.0f / 60);
    }
}
BENCHMARK(BM_Frame)->Arg(10000)->ArgName("volumes")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
