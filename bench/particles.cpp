// Particle simulation: one system steady at about 1000 live particles (a busy smoke plume, 500
// a second living 1.5 to 2.5 s, pulled gently upward by a gravity modifier of -0.1), time per
// 1/60 s step and per particle; and, apart, the colour of a particle read through a four-key
// gradient, as drawing does for every particle (the simulation step itself reads no gradient).
#include <benchmark/benchmark.h>

#include "engine/particles/particle_system.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace engine;

void BM_SimulateThousandParticles(benchmark::State& state) {
    Runtime rt{RuntimeConfig{}};
    GameObject* o = rt.CreateObject("Smoke");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().startLifetime = FloatRange(1.5f, 2.5f);
    ps->Main().startSpeed = FloatRange(1, 3);
    ps->Main().gravityModifier = -0.1f;
    ps->Main().maxParticles = 2000;
    ps->Emission().rateOverTime = 500;
    ps->Shape().shape = ParticleShapeType::Cone;
    o->SetActive(true);
    for (int i = 0; i < 180; ++i) ps->Simulate(1.0f / 60);  // reach the steady count
    for (auto _ : state) {
        ps->Simulate(1.0f / 60);
        benchmark::DoNotOptimize(ps->Particles().data());
    }
    state.counters["particles"] = double(ps->ParticleCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * ps->ParticleCount());
}
BENCHMARK(BM_SimulateThousandParticles);

void BM_GradientEvaluate(benchmark::State& state) {
    const Gradient g({{{1, 1, 1, 1}, 0}, {{1, 0.8f, 0.3f, 1}, 0.3f}, {{0.4f, 0.4f, 0.4f, 1}, 0.7f}, {{0.2f, 0.2f, 0.2f, 1}, 1}},
                     {{0, 0}, {1, 0.1f}, {0.6f, 0.6f}, {0, 1}});
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.Evaluate(t));
        t += 0.001f;
        if (t > 1) t = 0;
    }
}
BENCHMARK(BM_GradientEvaluate);

}  // namespace

BENCHMARK_MAIN();
