/*
 * Collects touches, key changes and frame deltas in memory and writes them out as one JSON array.
 * Touch positions become fractions of the screen size on arrival, so the size has to be set before
 * the first touch. The map of held fingers decides which moves, lifts and cancels are recorded.
 * New input and stepped frames set a dirty flag, which Write clears only once the finished file is
 * in place.
 */
#include "engine/app/input_recorder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"

namespace engine {

namespace {
constexpr double kWriteEverySeconds = 1.0;
}

InputRecorder::InputRecorder(std::string path, uint32_t seed, double fixedDelta)
    : path_(std::move(path)), seed_(seed), fixedDelta_(fixedDelta) {
    // Room for 18000 deltas, five minutes at 60 frames per second, before the vector has to grow.
    frames_.reserve(60 * 60 * 5);
}

InputRecorder::~InputRecorder() {
    std::string error;
    if (!Write(&error) && !failed_) std::fprintf(stderr, "tunerun: %s\n", error.c_str());
}

// Replaces what the file held with an empty array, which is still valid JSON if nothing is
// recorded after it.
bool InputRecorder::CheckWritable(const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = path + ": cannot write the recording";
        return false;
    }
    out << "[]\n";
    return true;
}

void InputRecorder::SetScreenSize(int width, int height) {
    // At least 1, because Finger divides by both.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void InputRecorder::Finger(double t, const char* action, int id, Vec2 px) {
    // The reader takes fractions from 0 to 1; a mouse dragged out of the window is held at its edge.
    const Vec2 f{std::clamp(px.x / float(width_), 0.0f, 1.0f), std::clamp(px.y / float(height_), 0.0f, 1.0f)};
    entries_.push_back({t, action, id, f, nullptr});
    dirty_ = true;
}

void InputRecorder::FingerDown(double t, int id, Vec2 px) {
    Finger(t, "down", id, px);
    // Keeps the clamped fraction rather than the pixels, so FingerCancel can reuse it as it is.
    fingers_[id] = entries_.back().at;
}

void InputRecorder::FingerMove(double t, int id, Vec2 px) {
    if (!fingers_.count(id)) return;  // a mouse moving with no button held plays no touch
    Finger(t, "move", id, px);
    fingers_[id] = entries_.back().at;
}

void InputRecorder::FingerUp(double t, int id, Vec2 px) {
    // A lift without a recorded press erases nothing and leaves no entry.
    if (!fingers_.erase(id)) return;
    Finger(t, "up", id, px);
}

void InputRecorder::FingerCancel(double t, int id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    entries_.push_back({t, "up", id, it->second, nullptr});
    fingers_.erase(it);
    dirty_ = true;
}

void InputRecorder::KeyChange(double t, Key key, bool down) {
    const char* name = InputScript::KeyName(key);
    if (!name) return;
    // The entry holds the name's pointer, not a copy, so the text must outlive the recorder.
    entries_.push_back({t, down ? "down" : "up", 0, {0, 0}, name});
    dirty_ = true;
}

void InputRecorder::FrameStepped(double delta, double now) {
    if (fixedDelta_ <= 0) frames_.push_back(delta);
    dirty_ = true;
    if (now - lastWrite_ < kWriteEverySeconds) return;
    // Set before the attempt, so a failing write is tried again a second later, not on every
    // frame.
    lastWrite_ = now;
    std::string error;
    if (!Write(&error) && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "tunerun: %s\n", error.c_str());
    }
}

bool InputRecorder::Write(std::string* error) {
    using Json = nlohmann::json;
    if (!dirty_) return true;
    Json run = Json::object();
    run["seed"] = seed_;
    run["size"] = Json::array({width_, height_});
    run["settings"] = settings_;
    if (fixedDelta_ > 0) {
        run["dt"] = fixedDelta_;
    } else {
        run["frames"] = frames_;
    }
    // One step a line: a bug report is read by people too.
    std::string text = "[\n" + Json{{"t", 0}, {"run", run}}.dump();
    for (const Entry& e : entries_) {
        Json step = Json::object();
        step["t"] = e.t;
        if (e.key) {
            step["key"] = e.key;
            step["down"] = std::string(e.action) == "down";
        } else {
            // The action itself is the key, as in {"down":[0.5,0.25],"id":0,"t":1.5}.
            step[e.action] = Json::array({double(e.at.x), double(e.at.y)});
            step["id"] = e.id;
        }
        // The run step already stands first, so a comma before each entry is right even when there
        // are none.
        text += ",\n" + step.dump();
    }
    text += "\n]\n";
    // Written beside the file and moved over it, so a reader never sees half a script.
    const std::string temp = path_ + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The flush brings a full disk to light here, before the old script is replaced; the block
        // then closes the stream ahead of the rename.
        if (!out || !(out << text) || !out.flush()) {
            *error = path_ + ": cannot write the recording";
            return false;
        }
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        *error = path_ + ": cannot write the recording";
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
