// Raising an event with ten subscribers: time per raise and heap allocations per raise.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/event/event.h"

namespace {
std::atomic<long> g_allocs{0};
}

void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Subscriber {
    float sum = 0;
    void OnPrice(float p, engine::Action a) { sum += p; }
};

void BM_RaiseTenSubscribers(benchmark::State& state) {
    engine::Event<float, engine::Action> ev{"Bench.OnPrice"};
    Subscriber subs[10];
    for (auto& s : subs) ev.Subscribe<&Subscriber::OnPrice>(&s);
    engine::Action action = [&subs] { subs[0].sum = 0; };
    float price = 1;
    const long before = g_allocs.load();
    for (auto _ : state) {
        ev.Raise(price, action);
        price += 1;
    }
    const long allocs = g_allocs.load() - before;
    state.counters["allocs_per_raise"] = benchmark::Counter(double(allocs) / double(state.iterations()));
    benchmark::DoNotOptimize(subs[3].sum);
}
BENCHMARK(BM_RaiseTenSubscribers);

}  // namespace

BENCHMARK_MAIN();
