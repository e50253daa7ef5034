// Input: a warmed-up frame of feeding, BeginFrame and queries allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/input/input.h"

#include "support/count_allocations.h"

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
    const long before = testsupport::AllocationCount();
    for (int f = 20; f < 220; ++f) PlayFrame(in, f);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace engine
