// engine/core/coro.h on the native library: a small generator written only against
// engine::coro. The web compile check builds the engine's own coroutines (the timed routines)
// with emscripten, so the two libraries are held to one set of names.
#include "engine/core/coro.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Yields ints; the caller resumes it step by step, as the routine runner will.
class IntGenerator {
public:
    struct promise_type {
        int current = 0;
        IntGenerator get_return_object() {
            return IntGenerator(engine::coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        engine::coro::suspend_always initial_suspend() noexcept { return {}; }
        engine::coro::suspend_always final_suspend() noexcept { return {}; }
        engine::coro::suspend_always yield_value(int value) noexcept {
            current = value;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() { throw; }
    };

    explicit IntGenerator(engine::coro::coroutine_handle<promise_type> handle) : m_Handle(handle) {}
    IntGenerator(IntGenerator&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    IntGenerator(const IntGenerator&) = delete;
    IntGenerator& operator=(const IntGenerator&) = delete;
    ~IntGenerator() {
        if (m_Handle) m_Handle.destroy();
    }

    // Runs to the next co_yield; false once the body has returned.
    bool Next() {
        m_Handle.resume();
        return !m_Handle.done();
    }
    int Current() const { return m_Handle.promise().current; }

private:
    engine::coro::coroutine_handle<promise_type> m_Handle;
};

IntGenerator CountTo(int last) {
    for (int i = 1; i <= last; ++i) co_yield i;
}

// Counts how many of its copies are alive, to see a suspended frame release its locals.
struct AliveToken {
    int* alive;
    explicit AliveToken(int* a) : alive(a) { ++*alive; }
    ~AliveToken() { --*alive; }
};

IntGenerator HoldToken(int* alive) {
    AliveToken token(alive);
    co_yield 1;
    co_yield 2;
}

TEST(Coro, GeneratorYieldsInOrderThenFinishes) {
    IntGenerator gen = CountTo(3);
    std::vector<int> seen;
    while (gen.Next()) seen.push_back(gen.Current());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Coro, BodyDoesNotRunBeforeFirstResume) {
    int alive = 0;
    IntGenerator gen = HoldToken(&alive);
    EXPECT_EQ(alive, 0);
    ASSERT_TRUE(gen.Next());
    EXPECT_EQ(alive, 1);
}

// A routine stopped halfway (its object destroyed) must still release what it holds.
TEST(Coro, DestroyingASuspendedFrameRunsLocalDestructors) {
    int alive = 0;
    {
        IntGenerator gen = HoldToken(&alive);
        ASSERT_TRUE(gen.Next());
        EXPECT_EQ(gen.Current(), 1);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
