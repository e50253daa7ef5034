// One frame of the first level with its car driving, as a phone would run it minus the drawing:
// the runtime's whole frame (input, hooks, the path follower, routines, tweens, the chase camera,
// the overlay's canvas) on the game's own content. The goal is at most 166 us per frame and no
// heap allocation in a frame once the level runs; allocations are counted by replacing the
// global operator new and reported per frame beside the time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/controllers/path_follow_controller.h"
#include "game/managers/game_manager.h"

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

}  // namespace

BENCHMARK_MAIN();
