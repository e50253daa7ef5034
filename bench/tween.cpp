// What a frame of tweens costs: 64k float tweens stepped a frame at a time by our tween service
// and, side by side, by tweeny doing the same work (one tweeny::tween<float> per value, stepped by
// the frame's milliseconds, the value written back). The run ends with the ratio of the two
// (ours must stay at or below half of tweeny's time per tween) and with the heap allocations per
// started tween once the service is warm (ours must be 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>  // Debian puts it under tweeny/

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween_service.h"

#include "support/count_allocations.h"

namespace {

constexpr int kTweens = 64 * 1024;
constexpr float kDt = 1.0f / 60;

// Results kept for the summary after the run.
double g_oursNs = 0, g_oursPtrNs = 0, g_tweenyNs = 0;
double g_oursAllocs = -1, g_tweenyAllocs = -1;

// The values live in a component, as a material value or an image's fill would.
class Values : public engine::Component {
public:
    std::vector<float> v = std::vector<float>(kTweens, 0.0f);
    static float Get(void* p) { return *static_cast<float*>(p); }
    static void Set(void* p, float x) { *static_cast<float*>(p) = x; }
};

// Seconds per tween per frame: the inverse of the tweens stepped a second. The console prints it
// scaled, with its unit ("12.3ns"); the JSON output holds the seconds.
benchmark::Counter TimePerTween(int count) {
    return benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <bool kPointer>
void OursStep(benchmark::State& state) {
    const int count = int(state.range(0));
    engine::Runtime rt{engine::RuntimeConfig{}};
    engine::GameObject* obj = rt.CreateObject("Values");
    Values* values = obj->AddComponent<Values>();
    for (int i = 0; i < count; ++i) {
        float* f = &values->v[size_t(i)];
        engine::TweenHandle h = kPointer ? engine::Tween::Float(*values, f, 1.0f, 1.0f)
                                         : engine::Tween::Float(*values, &Values::Get, &Values::Set, f, 1.0f, 1.0f);
        h.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::BackAndForth);
    }
    rt.Frame(kDt);
    rt.Frame(kDt);  // past the frame the tweens were made in
    for (auto _ : state) {
        rt.Frame(kDt);
        benchmark::DoNotOptimize(values->v.data());
        benchmark::ClobberMemory();
    }
    state.counters["s_per_tween"] = TimePerTween(count);
    state.counters["tweens"] = double(rt.Get<engine::TweenService>().Count());
}

void BM_OursStep(benchmark::State& state) { OursStep<false>(state); }

void BM_OursStepFloatInMemory(benchmark::State& state) { OursStep<true>(state); }

void BM_TweenyStep(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<float> values(size_t(count), 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::linear));
    const int32_t ms = int32_t(kDt * 1000.0f);
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(ms);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["s_per_tween"] = TimePerTween(count);
}

// Heap allocations per started tween, after one round that lets the arrays grow.
void BM_OursAllocationsPerStart(benchmark::State& state) {
    engine::Runtime rt{engine::RuntimeConfig{}};
    engine::GameObject* obj = rt.CreateObject("Values");
    Values* values = obj->AddComponent<Values>();
    int completions = 0;
    auto round = [&] {
        for (int i = 0; i < kTweens; ++i)
            engine::Tween::Float(*values, &Values::Get, &Values::Set, &values->v[size_t(i)], 1.0f, 0.05f)
                .SetEase(engine::Ease::InSine)
                .SetLoops(2, engine::LoopType::BackAndForth)
                .OnComplete([&completions] { ++completions; });
        for (int f = 0; f < 8; ++f) rt.Frame(kDt);
    };
    round();
    long allocs = 0;
    int64_t started = 0;
    for (auto _ : state) {
        const long before = testsupport::AllocationCount();
        round();
        allocs += testsupport::AllocationCount() - before;
        started += kTweens;
    }
    g_oursAllocs = double(allocs) / double(started);
    state.counters["allocs_per_tween"] = g_oursAllocs;
}

void BM_TweenyAllocationsPerStart(benchmark::State& state) {
    long allocs = 0;
    int64_t started = 0;
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (auto _ : state) {
        tweens.clear();
        const long before = testsupport::AllocationCount();
        for (int i = 0; i < kTweens; ++i)
            tweens.push_back(tweeny::from(0.0f).to(1.0f).during(50).via(tweeny::easing::sinusoidalIn));
        allocs += testsupport::AllocationCount() - before;
        started += kTweens;
    }
    g_tweenyAllocs = double(allocs) / double(started);
    state.counters["allocs_per_tween"] = g_tweenyAllocs;
}

// 64k is the goal's size; 4k fits the caches and shows what is arithmetic and what is memory.
// Repeated, and the summary takes the fastest repetition of each: on a busy machine that is
// the closest to what the loop itself costs.
BENCHMARK(BM_OursStep)->Arg(kTweens)->Arg(4096)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursStepFloatInMemory)->Arg(kTweens)->Arg(4096)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenyStep)->Arg(kTweens)->Arg(4096)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursAllocationsPerStart)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_TweenyAllocationsPerStart)->Unit(benchmark::kMillisecond)->Iterations(4);

// Collects the time per tween of the 64k step benchmarks for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double ns = r.real_accumulated_time * 1e9 / (double(r.iterations) * kTweens);
            const std::string name = r.benchmark_name();
            const std::string size = "/" + std::to_string(kTweens);
            auto keep = [ns](double& best) { best = best > 0 && best < ns ? best : ns; };
            auto is = [&name, &size](const char* bench) { return name.rfind(bench + size, 0) == 0; };
            if (is("BM_OursStep")) keep(g_oursNs);
            if (is("BM_OursStepFloatInMemory")) keep(g_oursPtrNs);
            if (is("BM_TweenyStep")) keep(g_tweenyNs);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_oursNs > 0 && g_tweenyNs > 0) {
        const double ratio = g_oursNs / g_tweenyNs;
        std::printf("\n64k float tweens, ns per tween per frame: ours %.2f (float in memory %.2f), tweeny %.2f; "
                    "ours/tweeny = %.2f (goal <= 0.50: %s)\n",
                    g_oursNs, g_oursPtrNs, g_tweenyNs, ratio, ratio <= 0.5 ? "met" : "MISSED");
    }
    if (g_oursAllocs >= 0)
        std::printf("heap allocations per started tween once warm: ours %.3f (goal 0: %s), tweeny %.3f\n", g_oursAllocs,
                    g_oursAllocs == 0 ? "met" : "MISSED", g_tweenyAllocs);
    return 0;
}
