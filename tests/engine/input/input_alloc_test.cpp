// Input: a warmed-up frame of feeding, BeginFrame and queries allocates nothing.
// Counts global allocations, so it lives in this binary only (the count is off outside the test).
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// g++ 12 flags free() inside a replaced operator delete as a mismatch; here it is the match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Every plain form is replaced, so each pointer meets the delete that matches its new.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

void PlayFrame(Input& in, int frame) {
    const float x = float(frame % 50);
    if (frame % 2 == 0) {  // a tap takes two frames (Began, Ended), so at most one every other frame
        in.FeedTouchDown(0, {x, 0});
        in.FeedTouchUp(0, {x, 0});
    }
    in.FeedTouchMove(1, {x, x});
    in.FeedPointerMove({x, 1});
    in.FeedKey(frame % 2 ? Key::Right : Key::Left, frame % 3 == 0);
    in.BeginFrame(1.0f / 60.0f);
    volatile float sum = in.GetAxis("Horizontal") + in.GetAxisRaw("Horizontal") + in.PointerPosition().x;
    for (int i = 0; i < in.TouchCount(); ++i) sum = sum + in.GetTouch(i).deltaPosition.x;
}

TEST(InputAlloc, WarmFramesDoNotAllocate) {
    Input in;
    in.SetMouseDragAsTouch(true);
    in.FeedTouchDown(1, {0, 0});
    for (int f = 0; f < 20; ++f) PlayFrame(in, f);  // warm-up
    g_allocations = 0;
    g_counting = true;
    for (int f = 20; f < 220; ++f) PlayFrame(in, f);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace engine
