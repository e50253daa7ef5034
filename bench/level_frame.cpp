// One frame of a level with its car driving, as a phone would run it minus the drawing:
// the runtime's whole frame (input, hooks, the path follower, routines, tweens, the chase camera,
// the overlay's canvas) on the game's own content. The goal is at most 166 us per frame and no
// heap allocation in a frame once the level runs; allocations are counted by replacing the
// global operator new and reported per frame beside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/steering.h"
#include "game/car/car_part_name_so.h"
#include "game/car/car_part_variant_so.h"
#include "game/controllers/path_follow_controller.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nos.h"

#include "support/count_allocations.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The first level's road takes about 26 s after the start; the measured frames stay well inside
// it, so every one of them is a driving frame.
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 1200;

void BM_LevelFrameDriving(benchmark::State& state) {
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(4, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);  // the overlay is added
    game::managers::GameManager::Instance()->LevelStart();
    for (int i = 0; i < kWarmFrames; ++i) rt.Frame(kDt);
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();

    size_t allocations = 0, worst = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        rt.Frame(kDt);
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
    }
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
    state.counters["metres_driven"] = car->DistanceTravelled();
}
BENCHMARK(BM_LevelFrameDriving)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// The same driving frame while the car is built up: a paint gate every second keeps a repaint
// blending in every frame, and with `swaps` a parts gate every half second switches the spoiler
// between variants that have all shown once before (the first showings are warm-up). The car's
// own components allocate nothing here; what a swap does allocate is the price label's new text
// (CarPrice formats it afresh at every parts gate).
void BM_LevelFrameBuildUp(benchmark::State& state) {
    const bool swaps = state.range(0) != 0;
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(4, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    engine::LoadErrors loadErrors;
    auto* spoiler = dynamic_cast<const game::CarPartNameSO*>(rt.Assets().Load("data/car_parts/spoiler.json", loadErrors, "bench"));
    std::vector<const game::CarPartVariantSO*> variants;
    for (const char* v : {"spoiler_wing", "spoiler_gt", "spoiler_ducktail"})
        variants.push_back(dynamic_cast<const game::CarPartVariantSO*>(
            rt.Assets().Load(std::string("data/car_parts/") + v + ".json", loadErrors, "bench")));
    if (!spoiler || !loadErrors.Empty()) {
        state.SkipWithError("no spoiler assets");
        return;
    }
    // The level's own gates and pickups go: their contacts (the price label, cash bursts) are the
    // gates' frame, measured below; here only the events raised by hand reach the car.
    if (engine::GameObject* track = rt.FindObject("Track")) rt.Destroy(track);
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    int frame = 0;
    auto step = [&] {
        if (frame % 60 == 0)
            game::gates::PaintGate::OnPaintGateEntry.Raise({0.1f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.1f, 1}, 1.0f);
        if (swaps && frame % 30 == 15)
            game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(spoiler, variants[size_t(frame / 30) % variants.size()], 100);
        rt.Frame(kDt);
        ++frame;
    };
    for (int i = 0; i < kWarmFrames; ++i) step();
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();

    size_t allocations = 0, worst = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        step();
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
    }
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
}
BENCHMARK(BM_LevelFrameBuildUp)->ArgName("swaps")->Arg(0)->Arg(1)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// What the car met while measured: gates and pickups by their events.
int g_gates = 0, g_cash = 0, g_nitro = 0;
void CountPartsGate(const game::CarPartNameSO*, const game::CarPartVariantSO*, float) { ++g_gates; }
void CountDecalGate(const engine::TextureAsset*, game::gates::DecalPosition, float, int) { ++g_gates; }
void CountPaintGate(engine::Color, engine::Color, float) { ++g_gates; }
void CountCash(float) { ++g_cash; }
void CountNitro(float, float, float) { ++g_nitro; }

// The busiest level (the third: 40 gates and pickups on 353 m of road) from its start to past its
// last pickup, steered by the autoplay's steering through the same touch input a finger feeds:
// the frames in which gates act and vanish, cash is collected and bursts play, nitro is taken.
// Every frame of the drive is measured, the first one after the start tap included.
constexpr int kGateWarmFrames = 30;
constexpr int kGateMeasuredFrames = 1800;  // 30 s: the last pickup lies 258 m in

void BM_LevelFrameThroughGates(benchmark::State& state) {
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(6, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    game::autoplay::Steering steering;
    for (int i = 0; i < kGateWarmFrames; ++i) {
        steering.Step(rt, 0);
        rt.Frame(kDt);
    }
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();
    g_gates = g_cash = g_nitro = 0;
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&CountPartsGate);
    game::gates::BadPartsGate::OnBadPartsGateEntry.Subscribe(&CountPartsGate);
    game::gates::DecalGate::OnDecalGateEntry.Subscribe(&CountDecalGate);
    game::gates::PaintGate::OnPaintGateEntry.Subscribe(&CountPaintGate);
    game::Cash::OnCashCollection.Subscribe(&CountCash);
    game::NOS::OnNOSCollection.Subscribe(&CountNitro);

    size_t allocations = 0, worst = 0, allocatingFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steering.Step(rt, 0);  // the finger moves between frames, as a platform feeds it
        state.ResumeTiming();
        const size_t before = size_t(testsupport::AllocationCount());
        rt.Frame(kDt);
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
        allocatingFrames += n > 0;
    }
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&CountPartsGate);
    game::gates::BadPartsGate::OnBadPartsGateEntry.Unsubscribe(&CountPartsGate);
    game::gates::DecalGate::OnDecalGateEntry.Unsubscribe(&CountDecalGate);
    game::gates::PaintGate::OnPaintGateEntry.Unsubscribe(&CountPaintGate);
    game::Cash::OnCashCollection.Unsubscribe(&CountCash);
    game::NOS::OnNOSCollection.Unsubscribe(&CountNitro);
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
    state.counters["allocating_frames"] = double(allocatingFrames);
    state.counters["gates"] = g_gates;
    state.counters["cash"] = g_cash;
    state.counters["nitro"] = g_nitro;
    state.counters["metres_driven"] = car->DistanceTravelled();
}
BENCHMARK(BM_LevelFrameThroughGates)->Iterations(kGateMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
