// What the settings store costs: a SetInt is a whole-file rewrite with two syncs, so it belongs at
// level completion, not in a frame; reading is a map lookup; opening parses the file once.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/settings/settings_store.h"
#include "support/temp_content.h"

namespace {

std::string Key(int i) { return "progress.level." + std::to_string(i) + ".best"; }

void BM_SetInt(benchmark::State& state) {
    testsupport::TempDir dir;
    engine::SettingsStore store;
    store.Open(dir.Path(), nullptr);
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) {
        store.SetInt(Key(i), i);
    }
    int value = 0;
    for (auto _ : state) {
        store.SetInt(Key(value % keys), value);
        ++value;
    }
}
BENCHMARK(BM_SetInt)->Arg(6)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    engine::SettingsStore store;
    store.SetInt("LastPlayedSceneIndex", 5);
    store.SetInt("VibrationStatus", 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt("VibrationStatus", 1));
    }
}
BENCHMARK(BM_GetInt);

void BM_Open(benchmark::State& state) {
    testsupport::TempDir dir;
    {
        engine::SettingsStore store;
        store.Open(dir.Path(), nullptr);
        for (int i = 0; i < state.range(0); ++i) {
            store.SetInt(Key(i), i);
        }
    }
    for (auto _ : state) {
        engine::SettingsStore store;
        std::string warning;
        benchmark::DoNotOptimize(store.Open(dir.Path(), &warning));
    }
}
BENCHMARK(BM_Open)->Arg(6)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
