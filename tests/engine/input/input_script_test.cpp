// Input scripts: steps land in the right frames at 1/60 s, and broken scripts say where.
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_content.h"

namespace engine {
namespace {

// Script time is the frame number times this step, not a running sum, so rounding does not build
// up: frame 30 stands for 0.5 s and frame 60 for 1.0 s. It stays a double for Apply and is
// narrowed only for BeginFrame.
constexpr double kDt = 1.0 / 60.0;

// Runs frames 0..last as the runtime does: Apply with the frame's time, then BeginFrame.
template <typename Check>
void RunFrames(InputScript& script, Input& in, int last, Check check) {
    // `last` is included, so a call with 70 runs 71 frames. Apply has to come before BeginFrame,
    // which turns what was fed into this frame's state; the other way round, each step would show
    // up one frame late.
    for (int f = 0; f <= last; ++f) {
        script.Apply(f * kDt, in);
        in.BeginFrame(float(kDt));
        check(f);
    }
}

InputScript MustLoad(const std::string& text) {
    InputScript s;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. After a failed load the caller's test still goes on, with a script that
    // holds no steps from `text`.
    EXPECT_TRUE(s.LoadFromString(text, "test.json", &error)) << error;
    return s;
}

TEST(InputScript, TapDragAndKeyLandInTheirFrames) {
    // The steps are deliberately out of time order, so the frames below also depend on the loader
    // sorting them.
    InputScript script = MustLoad(R"([
        {"t": 1.0, "drag": {"from": [0.1, 0.5], "to": [0.6, 0.5], "seconds": 0.1}, "id": 1},
        {"t": 0.5, "tap": [0.5, 0.25]},
        {"t": 0.2, "key": "right", "down": true},
        {"t": 0.3, "key": "right", "down": false}
    ])");
    // Script positions are fractions of the screen: the tap at [0.5, 0.25] lands at (360, 320),
    // and the drag runs from x = 72 to x = 432, which is 360 px over 6 frames.
    Input in;  // 720 x 1280
    struct Expect {
        int frame;
        const char* phase;  // "" for no touch
        Vec2 pos;
    };
    // The drag: down at frame 60, moves 60 px a frame for 0.1 s, reaches `to` at 66, up at 67.
    const Expect touches[] = {
        {29, "", {}},          {30, "Began", {360, 320}}, {31, "Ended", {360, 320}}, {32, "", {}},
        {59, "", {}},          {60, "Began", {72, 640}},  {61, "Moved", {132, 640}}, {63, "Moved", {252, 640}},
        {66, "Moved", {432, 640}}, {67, "Ended", {432, 640}}, {68, "", {}},
    };
    // Indexed by the numeric value of TouchPhase, so the order here must match the enum's.
    static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    // Walks `touches` once, which needs its rows in ascending frame order: a row out of order
    // would never match and would hold up those behind it.
    size_t next = 0;
    RunFrames(script, in, 70, [&](int f) {
        // 0.2 s is frame 12 and 0.3 s is frame 18. The release already counts in its own frame,
        // hence the half-open range.
        const bool keyHeld = f >= 12 && f < 18;
        EXPECT_EQ(in.GetAxisRaw("Horizontal"), keyHeld ? 1.0f : 0.0f) << "frame " << f;
        // A tap feeds one press and one release, but a finger changes only once a frame, so the
        // press shows in frame 30 and the release in 31.
        EXPECT_EQ(in.PointerWentDown(), f == 30 || f == 60) << "frame " << f;
        EXPECT_EQ(in.PointerWentUp(), f == 31 || f == 67) << "frame " << f;
        if (next < std::size(touches) && touches[next].frame == f) {
            const Expect& e = touches[next++];
            if (*e.phase == 0) {
                EXPECT_EQ(in.TouchCount(), 0) << "frame " << f;
            } else {
                // Inside the lambda a failed ASSERT leaves only this call. It skips the remaining
                // checks of this frame, and RunFrames carries on with the next.
                ASSERT_EQ(in.TouchCount(), 1) << "frame " << f;
                EXPECT_STREQ(kNames[int(in.GetTouch(0).phase)], e.phase) << "frame " << f;
                EXPECT_NEAR(in.GetTouch(0).position.x, e.pos.x, 1e-3) << "frame " << f;
                EXPECT_NEAR(in.GetTouch(0).position.y, e.pos.y, 1e-3) << "frame " << f;
                // The tap gives no "id" and gets finger 0; the drag asks for finger 1.
                EXPECT_EQ(in.GetTouch(0).fingerId, e.frame >= 60 ? 1 : 0);
            }
        }
        // The last step starts at frame 60, yet the script is not finished until that drag has
        // lifted its finger in frame 67.
        EXPECT_EQ(script.Finished(), f >= 67) << "frame " << f;
    });
    // Proves that no row was passed over; without it, a row that never matched would go unnoticed.
    EXPECT_EQ(next, std::size(touches));
}

TEST(InputScript, TouchPhasesOfOneFingerAndScreenSize) {
    InputScript script = MustLoad(R"([
        {"t": 0, "down": [0.5, 0.5], "id": 3},
        {"t": 0.05, "move": [0.75, 0.5], "id": 3},
        {"t": 0.1, "up": [1, 0], "id": 3}
    ])");
    Input in;
    // Loading sees no Input, so the fractions can only be scaled in Apply. The size must therefore
    // be set before the first frame is run.
    in.SetScreenSize(200, 100);
    using P = TouchPhase;
    // One entry for each frame from 0 to 6, indexed by frame number, so `last` below must not
    // exceed 6. The move at 0.05 s falls in frame 3 and the lift at 0.1 s in frame 6; frames with
    // nothing fed are Stationary.
    const P phases[] = {P::Began, P::Stationary, P::Stationary, P::Moved, P::Stationary, P::Stationary, P::Ended};
    RunFrames(script, in, 6, [&](int f) {
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, phases[f]) << "frame " << f;
    });
    // The run stops on the Ended frame, so the touch can still be read. Its position is that of
    // the "up" step, [1, 0] on a 200 x 100 screen, not the last move's (150, 50).
    EXPECT_EQ(in.GetTouch(0).position, Vec2(200, 0));
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
}

TEST(InputScript, StepsPlaySortedByTimeWithTiesInFileOrder) {
    // Down then up at the same time is a press of one frame; the other order would leave the
    // key stuck down.
    InputScript script = MustLoad(R"([
        {"t": 0.1, "key": "left", "down": true},
        {"t": 0, "key": "d", "down": true},
        {"t": 0, "key": "d", "down": false}
    ])");
    Input in;
    RunFrames(script, in, 7, [&](int f) {
        // Both D steps are due in frame 0, but a key changes once a frame, so the release shows in
        // frame 1. Left, first in the file, waits for 0.1 s, which is frame 6.
        EXPECT_EQ(in.GetKeyDown(Key::D), f == 0) << "frame " << f;
        EXPECT_EQ(in.GetKeyUp(Key::D), f == 1) << "frame " << f;
        EXPECT_EQ(in.GetKey(Key::Left), f >= 6) << "frame " << f;
    });
}

TEST(InputScript, ZeroSecondDragStillMovesAndLifts) {
    InputScript script = MustLoad(R"([{"t": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 0}}])");
    Input in;
    // Even with no duration, the press, the jump to `to` and the lift each get a frame of their
    // own, so a game reading touches sees the movement before the finger is gone.
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    RunFrames(script, in, 2, [&](int f) {
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, phases[f]);
    });
    EXPECT_EQ(in.GetTouch(0).position, Vec2(720, 1280));
}

// The path into lists nested `n` deep, each at its first element: "[0][0]...".
std::string Deep(int n) {
    std::string p;
    for (int i = 0; i < n; ++i) p += "[0]";
    return p;
}

TEST(InputScript, BrokenScriptsNameTheFileAndThePlace) {
    // A valid drag on its own, so the case that joins it to a tap can fail only for having two
    // actions.
    const std::string drag = R"("drag": {"from": [0, 0], "to": [1, 1], "seconds": 1})";
    struct Case {
        std::string text;
        std::string error;
    };
    // Errors read file:place: message, where $ is the whole document and indexes count from 0. An
    // out-of-range number is reported at its first character (1e999 starts at column 37), a syntax
    // error at the last character read (the second 0.5 spans columns 16 to 18). In the nesting
    // case the outermost list is level 1, so 256 times "[0]" leads to the 257th, the first one too
    // deep.
    const Case cases[] = {
        {R"({"t": 0})", "s.json:$: expected an array of steps"},
        {R"([1])", R"(s.json:[0]: expected a step {"t": seconds, and one action})"},
        {R"([{"tap": [0.5, 0.5]}])", R"(s.json:[0]: a step needs "t", its time in seconds)"},
        {R"([{"t": -1, "tap": [0.5, 0.5]}])", "s.json:[0].t: expected a number of seconds >= 0"},
        {R"([{"t": "1", "tap": [0.5, 0.5]}])", "s.json:[0].t: expected a number of seconds >= 0"},
        {R"([{"t": 0, "tap": [0.5, 0.5]}, {"t": 1}])",
         "s.json:[1]: a step needs one action: tap, down, move, up, drag or key"},
        {R"([{"t": 0, "tap": [0, 0]}, {"t": 1, "tap": [0, 0]}, {"t": 2, "tap": [1.5, 0.5]}])",
         "s.json:[2].tap: expected [x, y] with numbers from 0 to 1"},
        {R"([{"t": 0, "tap": [0.5]}])", "s.json:[0].tap: expected [x, y] with numbers from 0 to 1"},
        {R"([{"t": 0, "down": ["a", 0]}])", "s.json:[0].down: expected [x, y] with numbers from 0 to 1"},
        {R"([{"t": 0, "up": [0, -0.1]}])", "s.json:[0].up: expected [x, y] with numbers from 0 to 1"},
        {R"([{"t": 0, "tap": [0, 0], )" + drag + "}]", R"(s.json:[0]: a step has one action, found "tap" and "drag")"},
        {R"([{"t": 0, "tap": [0, 0], "key": "a", "down": true}])",
         R"(s.json:[0]: a step has one action, found "tap" and "key")"},
        {R"([{"t": 0, "tap": [0, 0], "tme": 1}])", R"(s.json:[0].tme: unknown member "tme" of a tap step)"},
        {R"([{"t": 0, "move": [0, 0], "id": -1}])", "s.json:[0].id: expected a finger id, a whole number >= 0"},
        {R"([{"t": 0, "move": [0, 0], "id": 1.5}])", "s.json:[0].id: expected a finger id, a whole number >= 0"},
        {R"([{"t": 0, "drag": [0, 0]}])", R"(s.json:[0].drag: expected {"from": [x, y], "to": [x, y], "seconds": s})"},
        {R"([{"t": 0, "drag": {"from": [0, 0], "to": [1, 1]}}])", R"(s.json:[0].drag: a drag needs "seconds")"},
        {R"([{"t": 0, "drag": {"from": [0, 0], "to": [2, 1], "seconds": 1}}])",
         "s.json:[0].drag.to: expected [x, y] with numbers from 0 to 1"},
        {R"([{"t": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": -0.5}}])",
         "s.json:[0].drag.seconds: expected a number of seconds >= 0"},
        {R"([{"t": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 1, "speed": 2}}])",
         R"(s.json:[0].drag.speed: unknown member "speed" of a drag)"},
        {R"([{"t": 0, "key": "jump", "down": true}])",
         R"(s.json:[0].key: unknown key "jump" (known keys: left, right, up, down, a, d, w, s, space, enter, escape))"},
        {R"([{"t": 0, "key": 1, "down": true}])", R"(s.json:[0].key: expected a key name such as "right")"},
        {R"([{"t": 0, "key": "right"}])", R"(s.json:[0]: a key step needs "down": true or false)"},
        {R"([{"t": 0, "key": "right", "down": [0.5, 0.5]}])", "s.json:[0].down: expected true or false"},
        {R"([{"t": 0, "key": "right", "down": true, "id": 0}])", R"(s.json:[0].id: unknown member "id" of a key step)"},
        {"[\n  {\"t\": 0,\n   \"tap\": [0.5 0.5]}\n]",
         "s.json:$: not valid JSON at line 3, column 18: syntax error while parsing array - unexpected number "
         "literal; expected ']'"},
        {"", "s.json:$: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of "
             "input; expected '[', '{', or a literal"},
        // Numbers past a double's range, and nesting past the reader's limit.
        {R"([{"t": 0, "tap": [0.5, 0.5]}, {"t": 1e999, "tap": [0.5, 0.5]}])",
         "s.json:[1].t: the number 1e999 is out of range (line 1, column 37)"},
        {R"([{"t": 0, "drag": {"from": [0, 0], "to": [1, -1e400], "seconds": 1}}])",
         "s.json:[0].drag.to[1]: the number -1e400 is out of range (line 1, column 46)"},
        {std::string(300, '[') + std::string(300, ']'),
         "s.json:" + Deep(256) + ": lists and objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        // A new script for each case, so nothing loaded or reported earlier can affect the result.
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.LoadFromString(c.text, "s.json", &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(InputScript, FailedLoadKeepsTheScriptItHad) {
    InputScript script = MustLoad(R"([{"t": 0, "tap": [0.5, 0.5]}])");
    std::string error;
    // This text is valid JSON with a bad step, so the load fails after parsing, where steps could
    // already have been replaced.
    EXPECT_FALSE(script.LoadFromString(R"([{"t": 0, "tap": 5}])", "bad.json", &error));
    EXPECT_EQ(script.StepCount(), 1u);
    Input in;
    // Playing the old step shows that it still works, beyond merely being counted.
    script.Apply(0, in);
    in.BeginFrame(float(kDt));
    EXPECT_TRUE(in.PointerWentDown());
}

TEST(InputScript, LoadReadsAFileAndNamesItInErrors) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.Path() + "/";
    const std::string good = tmp.Write("input_script_good.json", R"([{"t": 0.5, "key": "space", "down": true}])");
    // Differs from the good file only in "down": 1, which also shows that a number is not accepted
    // as true.
    const std::string bad = tmp.Write("input_script_bad.json", R"([{"t": 0.5, "key": "space", "down": 1}])");
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Load(good, &error)) << error;
    EXPECT_EQ(script.StepCount(), 1u);
    EXPECT_FALSE(script.Load(bad, &error));
    EXPECT_EQ(error, bad + ":[0].down: expected true or false");
    EXPECT_FALSE(script.Load(dir + "no_such_script.json", &error));
    EXPECT_EQ(error, dir + "no_such_script.json:$: cannot open the file");
}

// Only a regular file is read: a FIFO (which would block the start-up until something writes
// to it), a link to an endless device, a folder; and a file past the size limit is refused.
TEST(InputScript, OnlyARegularFileOfSaneSizeIsRead) {
    testsupport::TempDir tmp;
    const std::string fifo = tmp.Path() + "/fifo.json";
    // ASSERT, because without the FIFO its case would fail for a missing file instead. Mode 0600
    // lets the owner read it, so permissions are not what refuses it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = tmp.Path() + "/zero.json";
    // The link has to be judged by what it points to, a character device whose reads never reach
    // an end.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // An empty array padded with spaces is valid JSON, so only its size can be the reason for
    // refusal: 5 x 1024 x 1024 + 2 = 5242882 bytes against a limit of 4194304.
    const std::string huge = tmp.Write("huge.json", "[" + std::string(5 * 1024 * 1024, ' ') + "]");
    struct Case {
        std::string path, error;
    };
    const Case cases[] = {
        {fifo, fifo + ":$: not a regular file"},
        {zero, zero + ":$: not a regular file"},
        {tmp.Path(), tmp.Path() + ":$: not a regular file"},
        {huge, huge + ":$: larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Load(c.path, &error)) << c.path;
        // The message carries the path as it was given to Load, so for the link it names zero.json
        // and not the device.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace engine
