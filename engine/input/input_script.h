// Input scripts: recorded-by-hand touches and keys that a headless run plays into Input.
//
// A script is a JSON array of steps, each with "t" (unscaled seconds since the run began) and
// one action; positions are fractions [x, y] of the screen from 0 to 1, origin bottom-left:
//   {"t": 1.0, "tap": [0.5, 0.5]}                          down at t, up one frame later
//   {"t": 1.0, "down": [x, y], "id": 0}   also "move", "up"  one phase of finger id (default 0)
//   {"t": 1.0, "drag": {"from": [x, y], "to": [x, y], "seconds": 0.5}, "id": 0}
//                                                          down at t, moves every frame, up
//   {"t": 1.0, "key": "right", "down": true}               a key goes down (true) or up (false)
// Keys: left, right, up, down, a, d, w, s, space, enter, escape. Touches also drive the primary
// pointer (Input does that). Steps may be in any order; they play sorted by t, ties in file order.
//
// A script written by `--record` also holds one step that is not input: the run it came from,
//   {"t": 0, "run": {"seed": 1, "size": [720, 1280], "settings": {"FirstTimePlaying": 1, ...},
//                    "frames": [0.0167, 0.0171, ...]}}
// (every member optional): the seed, the screen size in pixels, the settings store as the run
// began, and the delta of each frame (or "dt": the one fixed delta of a run with --dt), so that a
// replay starts where the recorded run started and steps through the same frames.
//
// The runtime calls Apply once per frame, just before Input::BeginFrame, with the frame's time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class InputScript {
 public:
    // Reads and checks a script. On a fault returns false, sets *error to
    // "file:json-path: message" (e.g. "tap.json:[2].tap: expected [x, y] with numbers from 0 to 1")
    // and keeps the script it had before.
    bool Load(const std::string& path, std::string* error);
    bool LoadFromString(const std::string& text, const std::string& nameForErrors, std::string* error);

    // Feeds every step whose time has come (step t <= t + 1e-9), after the continuations of
    // earlier taps and drags. Screen fractions become pixels with the input's screen size.
    // A drag is down at `from` in the frame of its time, then each frame moves to the point
    // (t - start) / seconds of the way, and is lifted at `to` the frame after it got there.
    void Apply(double t, Input& input);
    // Every step has been fed and no tap or drag is still under way.
    bool Finished() const;
    // Back to the first step (e.g. for a second run with the same script).
    void Rewind();

    size_t StepCount() const { return steps_.size(); }

    // What a recorded script says of the run it came from ("run" step); all empty otherwise.
    struct RecordedRun {
        std::optional<uint32_t> seed;
        std::optional<std::pair<int, int>> size;
        std::vector<double> frames;  // the delta of each frame, in order
        std::optional<double> dt;    // the fixed delta of the recorded run
        std::optional<std::map<std::string, int>> settings;  // the store as the run began
    };
    const RecordedRun& Recorded() const { return recorded_; }
    // The script's name of a key ("right"), or null for a key scripts cannot name.
    static const char* KeyName(Key key);

 private:
    friend struct InputStepReader;  // input_script.cpp: reads and checks one step

    enum class Action { Tap, Down, Move, Up, Drag, Key };
    struct Step {
        double t = 0;
        Action action = Action::Tap;
        int id = 0;                 // finger, or the key
        Vec2 at{0, 0};              // tap/down/move/up position; drag start (fractions)
        Vec2 to{0, 0};              // drag end
        double seconds = 0;         // drag duration
        bool keyDown = true;
    };
    struct Running {  // a tap waiting for its up, or a drag under way
        Step step;
        bool reachedEnd = false;
    };

    std::vector<Step> steps_;
    RecordedRun recorded_;
    size_t next_ = 0;
    std::vector<Running> running_;
};

}  // namespace engine
