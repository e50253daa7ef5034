// Input: touch phases across frames, the primary pointer, keys and the smoothed axes.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The phases of this frame's touches, as "id:phase" words, for compact expectations.
std::string Phases(const Input& in) {
    static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (int i = 0; i < in.TouchCount(); ++i) {
        const Touch& t = in.GetTouch(i);
        s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + kNames[int(t.phase)];
    }
    return s;
}

TEST(InputTouch, PhasesAndDeltaAcrossFrames) {
    Input in;
    in.FeedTouchDown(4, {100, 200});
    in.FeedTouchMove(4, {103, 200});  // moving in the frame it went down is still Began
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "4:Began");
    EXPECT_EQ(in.GetTouch(0).position, Vec2(103, 200));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));

    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "4:Stationary");

    in.FeedTouchMove(4, {106, 190});
    in.FeedTouchMove(4, {113, 195});  // two moves between frames add up
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "4:Moved");
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(10, -5));

    in.FeedTouchUp(4, {120, 195});
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "4:Ended");
    EXPECT_EQ(in.GetTouch(0).position, Vec2(120, 195));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(7, 0));

    in.BeginFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_EQ(in.GetTouch(0).fingerId, -1);  // out of range reads an empty touch
}

TEST(InputTouch, TapsShorterThanAFrameAreNeverLost) {
    Input in;
    // Two whole taps of one finger, and a tap of another, all between two frames.
    in.FeedTouchDown(0, {10, 10});
    in.FeedTouchUp(0, {10, 10});
    in.FeedTouchDown(0, {50, 50});
    in.FeedTouchUp(0, {50, 50});
    in.FeedTouchDown(1, {90, 90});
    in.FeedTouchUp(1, {90, 90});
    const char* frames[] = {"0:Began 1:Began", "0:Ended 1:Ended", "0:Began", "0:Ended", ""};
    for (const char* expected : frames) {
        in.BeginFrame(kDt);
        EXPECT_EQ(Phases(in), expected);
    }
}

TEST(InputTouch, CancelShowsOnceThenTheTouchIsGone) {
    Input in;
    in.FeedTouchDown(2, {5, 5});
    in.BeginFrame(kDt);
    in.FeedTouchCancel(2);
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "2:Canceled");
    EXPECT_TRUE(in.PointerWentUp());
    in.BeginFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTouch, MoreFingersThanCapacityAreIgnored) {
    Input in;
    for (int id = 0; id <= Input::kMaxTouches; ++id) in.FeedTouchDown(id, {float(id), 0});
    in.FeedTouchMove(Input::kMaxTouches, {500, 500});
    in.FeedTouchUp(Input::kMaxTouches, {500, 500});
    in.BeginFrame(kDt);
    in.BeginFrame(kDt);
    EXPECT_EQ(in.TouchCount(), Input::kMaxTouches);
    EXPECT_EQ(in.GetTouch(Input::kMaxTouches - 1).fingerId, Input::kMaxTouches - 1);
}

struct PointerState {
    bool down, held, up;
    Vec2 pos;
};

void ExpectPointer(const Input& in, const PointerState& p, int frame) {
    EXPECT_EQ(in.PointerWentDown(), p.down) << "frame " << frame;
    EXPECT_EQ(in.PointerHeld(), p.held) << "frame " << frame;
    EXPECT_EQ(in.PointerWentUp(), p.up) << "frame " << frame;
    EXPECT_EQ(in.PointerPosition(), p.pos) << "frame " << frame;
}

TEST(InputPointer, FirstFingerIsThePrimaryPointer) {
    Input in;
    struct Frame {
        void (*feed)(Input&);
        PointerState expect;
    };
    const Frame frames[] = {
        {[](Input& i) { i.FeedTouchDown(3, {10, 20}); }, {true, true, false, {10, 20}}},
        {[](Input& i) { i.FeedTouchDown(5, {70, 80}); }, {false, true, false, {10, 20}}},
        {[](Input& i) { i.FeedTouchMove(3, {15, 20}); i.FeedTouchMove(5, {75, 80}); }, {false, true, false, {15, 20}}},
        // The primary finger lifts while another is still down: the press is over.
        {[](Input& i) { i.FeedTouchUp(3, {16, 21}); }, {false, false, true, {16, 21}}},
        // A finger that goes down while another is held does not start a new press.
        {[](Input& i) { i.FeedTouchDown(6, {40, 40}); i.FeedTouchMove(5, {0, 0}); }, {false, false, false, {16, 21}}},
        {[](Input& i) { i.FeedTouchUp(5, {0, 0}); i.FeedTouchUp(6, {40, 40}); }, {false, false, false, {16, 21}}},
        {[](Input& i) { i.FeedTouchDown(8, {30, 30}); }, {true, true, false, {30, 30}}},
        // One press ends and the next begins within a frame: both show, nothing is lost.
        {[](Input& i) { i.FeedTouchUp(8, {30, 30}); i.FeedTouchDown(9, {60, 60}); }, {true, true, true, {60, 60}}},
    };
    int n = 0;
    for (const Frame& f : frames) {
        f.feed(in);
        in.BeginFrame(kDt);
        ExpectPointer(in, f.expect, n++);
    }
}

TEST(InputPointer, MouseButtonAndQuickClick) {
    Input in;
    in.FeedPointerMove({5, 6});
    in.BeginFrame(kDt);
    ExpectPointer(in, {false, false, false, {5, 6}}, 0);
    in.FeedPointerDown({7, 8});
    in.FeedPointerUp({9, 9});  // a click between two frames
    in.BeginFrame(kDt);
    ExpectPointer(in, {true, true, false, {7, 8}}, 1);
    in.BeginFrame(kDt);
    ExpectPointer(in, {false, false, true, {9, 9}}, 2);
    EXPECT_EQ(in.TouchCount(), 0);  // a mouse is no touch unless asked
}

TEST(InputPointer, MouseDragAsTouchSteersWithoutDoublingThePointer) {
    Input in;
    in.SetMouseDragAsTouch(true);
    in.FeedPointerMove({1, 1});  // hovering is no touch
    in.FeedPointerDown({100, 100});
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "0:Began");
    ExpectPointer(in, {true, true, false, {100, 100}}, 0);
    in.FeedPointerMove({112, 100});
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "0:Moved");
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(12, 0));
    ExpectPointer(in, {false, true, false, {112, 100}}, 1);
    in.FeedPointerUp({112, 100});
    in.BeginFrame(kDt);
    EXPECT_EQ(Phases(in), "0:Ended");
    ExpectPointer(in, {false, false, true, {112, 100}}, 2);
}

TEST(InputKeys, RepeatsAndQuickPresses) {
    Input in;
    in.FeedKey(Key::Space, true);
    in.FeedKey(Key::Space, true);  // auto-repeat changes nothing
    in.BeginFrame(kDt);
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    in.FeedKey(Key::Space, false);
    in.FeedKey(Key::Space, true);  // up and down again within one frame: one change per frame
    in.BeginFrame(kDt);
    EXPECT_TRUE(in.GetKeyUp(Key::Space));
    EXPECT_FALSE(in.GetKey(Key::Space));
    in.BeginFrame(kDt);
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
}

TEST(InputAxis, HorizontalSmoothingRawReversalAndRelease) {
    // dt 0.1 s: the smoothed value moves 0.3 per frame.
    struct Row {
        Key key;
        bool down;  // fed before the frame; Key::Count feeds nothing
        float axis, raw;
    };
    const Key none = Key::Count;
    const Row rows[] = {
        {Key::Right, true, 0.3f, 1},  {none, false, 0.6f, 1},       {none, false, 0.9f, 1},
        {none, false, 1.0f, 1},       {Key::Left, true, 0.7f, 0},  // both held: target 0
        {Key::Right, false, -0.3f, -1},  // reversal jumps through 0 first
        {none, false, -0.6f, -1},     {Key::Left, false, -0.3f, 0}, {none, false, 0.0f, 0},
        {none, false, 0.0f, 0},       {Key::A, true, -0.3f, -1},    {Key::D, true, 0.0f, 0},
        {Key::A, false, 0.3f, 1},     {Key::D, false, 0.0f, 0},
    };
    Input in;
    int n = 0;
    for (const Row& r : rows) {
        if (r.key != none) in.FeedKey(r.key, r.down);
        in.BeginFrame(0.1f);
        EXPECT_NEAR(in.GetAxis("Horizontal"), r.axis, 1e-5f) << "row " << n;
        EXPECT_EQ(in.GetAxisRaw("Horizontal"), r.raw) << "row " << n;
        ++n;
    }
}

TEST(InputAxis, VerticalAndUnknownNames) {
    Input in;
    in.FeedKey(Key::W, true);
    in.FeedKey(Key::Right, true);
    in.BeginFrame(1.0f);  // a long frame saturates
    EXPECT_EQ(in.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(in.GetAxisRaw("Jump"), 0.0f);
    in.BeginFrame(-1.0f);  // a bad delta moves nothing rather than overshooting
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
}

TEST(Input, ResetForgetsStateButKeepsConfiguration) {
    Input in;
    in.SetScreenSize(1080, 1920);
    in.SetMouseDragAsTouch(true);
    in.FeedKey(Key::Right, true);
    in.FeedTouchDown(1, {3, 3});
    in.BeginFrame(kDt);
    in.FeedTouchUp(1, {3, 3});  // pending, forgotten too
    in.Reset();
    in.BeginFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_FALSE(in.PointerWentUp());
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(in.ScreenWidth(), 1080);
    EXPECT_EQ(in.ScreenHeight(), 1920);
    in.FeedPointerDown({1, 1});
    in.BeginFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 1);
}

}  // namespace
}  // namespace engine
