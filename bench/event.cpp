// Raising an event with ten subscribers: time per raise and heap allocations per raise.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/event/event.h"

#include "support/count_allocations.h"

namespace {

// Ten of these are subscribed by address to one event, raised once per iteration; the growth in
// the allocation count across the loop, divided by the iterations, gives the per-raise figure.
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
    // Read once the subscriptions and the action exist, so whatever they allocate stays out of the
    // difference.
    const long before = testsupport::AllocationCount();
    for (auto _ : state) {
        ev.Raise(price, action);
        price += 1;
    }
    const long allocs = testsupport::AllocationCount() - before;
    state.counters["allocs_per_raise"] = benchmark::Counter(double(allocs) / double(state.iterations()));
    // Makes a sum count as used, so the optimiser keeps the handler's additions.
    benchmark::DoNotOptimize(subs[3].sum);
}
BENCHMARK(BM_RaiseTenSubscribers);

}  // namespace

BENCHMARK_MAIN();
