// Compiled only by scripts/web-check, never linked: makes emscripten's clang build a real
// coroutine through engine/core/coro.h (libc++ 13's std::experimental machinery), so the
// header stays usable for the web even while no engine source holds a coroutine yet.
// tests/engine/core/coro_test.cpp runs the same shape of generator natively.
#include "engine/core/coro.h"

#include <utility>

namespace {

struct Generator {
    struct promise_type {
        int current = 0;
        Generator get_return_object() {
            return Generator{engine::coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        engine::coro::suspend_always initial_suspend() noexcept { return {}; }
        engine::coro::suspend_always final_suspend() noexcept { return {}; }
        engine::coro::suspend_always yield_value(int value) noexcept {
            current = value;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    engine::coro::coroutine_handle<promise_type> handle;
};

// The two shapes a routine runner's waits take: ready at once, or suspended until the runner
// resumes the handle it was given. (await_suspend returns bool or void, never a handle: see
// engine/core/coro.h on symmetric transfer.)
struct ReadyNow {
    bool await_ready() const noexcept { return true; }
    void await_suspend(engine::coro::coroutine_handle<>) const noexcept {}
    int await_resume() const noexcept { return 1; }
};
engine::coro::coroutine_handle<> g_Parked = engine::coro::noop_coroutine();
struct Park {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(engine::coro::coroutine_handle<> self) const noexcept {
        g_Parked = self;
        return true;
    }
    void await_resume() const noexcept {}
};

struct Task {
    struct promise_type {
        Task get_return_object() { return {}; }
        engine::coro::suspend_never initial_suspend() noexcept { return {}; }
        engine::coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

Generator CountTo(int last) {
    for (int i = 1; i <= last; ++i) co_yield i;
}

Task Wait(int* out) {
    *out = co_await ReadyNow{};
    co_await Park{};
}

}  // namespace

int TunerunWebProbe() {
    Generator gen = CountTo(3);
    int sum = 0;
    for (gen.handle.resume(); !gen.handle.done(); gen.handle.resume()) sum += gen.handle.promise().current;
    gen.handle.destroy();
    int waited = 0;
    Wait(&waited);
    g_Parked.resume();
    return sum + waited;
}
