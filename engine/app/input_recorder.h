// --record FILE: what the player does in a window or a browser, written as an input script that
// `tunerun --headless --input FILE` plays back. The frame loop reports every input event as the
// backend gives it, and the delta of every frame it steps; the script keeps the events at the
// time of the frame that reads them, as screen fractions from the bottom-left, and a "run" step
// with the seed, the screen size, the settings store the run began with and the frame deltas
// (input_script.h), so that the replay runs the same frames with the same input in each.
//
// The mouse's main button plays as finger 0 (the desktop's mouse drag steers as a touch); a
// touch the system cancels is written as lifted where it last was. The file is written again,
// whole, once a second while something new happened, and when the run ends, so a run that
// crashes still leaves its script up to the last second. Like the settings store, every write
// goes to FILE.part and is renamed over FILE, so a reader (or a kill) never finds half a script;
// a write that fails is said once and tried again at the next, and the last one decides whether
// the run ends well. Only a regular file or a new one is written: a FIFO would block the start,
// a device or a link would be written through.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class InputRecorder {
public:
    // `fixedDelta` > 0: the run steps with that fixed delta, written once instead of per frame.
    InputRecorder(std::string path, uint32_t seed, double fixedDelta);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Whether the recording can go to `path`: a regular file or none yet (not a link, a FIFO, a
    // device or a folder), in a folder where its .part file can be made, and not the input script
    // `inputPath` (which the recording would replace). Nothing is written to `path` yet. The
    // message names the file.
    static bool CheckWritable(const std::string& path, const std::string& inputPath, std::string* error);

    void SetScreenSize(int width, int height);
    // The settings store as the run begins.
    void SetStartSettings(std::map<std::string, int> settings) { settings_ = std::move(settings); }
    // Input at `t`, the unscaled time of the frame that will read it; pixels from the bottom-left.
    void FingerDown(double t, int id, Vec2 px);
    void FingerMove(double t, int id, Vec2 px);
    void FingerUp(double t, int id, Vec2 px);
    void FingerCancel(double t, int id);
    void KeyChange(double t, Key key, bool down);
    // A frame was stepped with `delta`; `now` is the time after it.
    void FrameStepped(double delta, double now);
    // Writes the whole script now; false with a message when the file cannot be written.
    bool Write(std::string* error);
    // The last write, at the end of the run: false with a message when the recording on disk is
    // not the whole run. Later calls do nothing and give the first answer.
    bool Close(std::string* error);

private:
    struct Entry {
        double t;
        const char* action;  // "down", "move", "up" or a key's direction
        int id;              // finger
        Vec2 at;             // fractions
        const char* key;     // key name, or null for a touch
    };
    void Finger(double t, const char* action, int id, Vec2 px);

    std::string path_;
    uint32_t seed_;
    double fixedDelta_;
    int width_ = 1, height_ = 1;
    std::vector<Entry> entries_;
    std::vector<double> frames_;
    std::map<std::string, int> settings_;
    std::map<int, Vec2> fingers_;  // last position of each finger that is down (fractions)
    double lastWrite_ = 0;
    bool dirty_ = true;    // the first write always comes, even for a run of no frames
    bool failed_ = false;  // the last write failed, and it was said
    bool closed_ = false;
    bool closedWell_ = true;
    std::string closeError_;
};

}  // namespace engine
