// Reading, checking and playing input scripts (the format is described in input_script.h).
//
// A script is checked whole before it replaces the one loaded: the first fault is reported as
// "file:json-path: message" with paths like "[2].tap" or "[0].drag.seconds" ("$" for the whole
// file). A script that is not JSON at all is reported with its line and column.
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/json_text.h"
#include "engine/core/run_limits.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr double kTimeEpsilon = 1e-9;
// A script of some thousand steps is a few hundred kilobytes.
constexpr size_t kMaxInputScriptBytes = 4 * 1024 * 1024;

struct NamedKey {
    const char* name;
    Key key;
};
// One table serves both directions: KeyName looks up by key, ReadKey by name, and the "known keys"
// message is built from it too. A key missing here cannot be scripted.
constexpr NamedKey kKeyNames[] = {
    {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},     {"down", Key::Down},
    {"a", Key::A},       {"d", Key::D},         {"w", Key::W},       {"s", Key::S},
    {"space", Key::Space}, {"enter", Key::Enter}, {"escape", Key::Escape},
};

constexpr const char* kPositionMessage = "expected [x, y] with numbers from 0 to 1";
constexpr const char* kSecondsMessage = "expected a number of seconds >= 0";

// The type test has to come first, because get<double> throws on a JSON value that is not a
// number.
bool IsFiniteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool ReadFraction(const Json& v, Vec2* out) {
    if (!v.is_array() || v.size() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        if (!IsFiniteNumber(v[i])) return false;
        const double d = v[i].get<double>();
        if (d < 0 || d > 1) return false;
        (*out)[i] = float(d);
    }
    return true;
}

// Zero passes, and *out is left alone on failure.
bool ReadSeconds(const Json& v, double* out) {
    if (!IsFiniteNumber(v) || v.get<double>() < 0) return false;
    *out = v.get<double>();
    return true;
}

// Collects the first fault; every check after it is skipped by the callers' early returns.
struct Checker {
    // Held by reference, so a checker must not outlive the file name it was made with.
    const std::string& file;
    std::string* error;
    // Returns false in every case so that a caller can report and leave with one "return
    // check.Fail(...)". An empty path stands for the whole file and prints as "$"; a null error
    // drops the message.
    bool Fail(const std::string& path, const std::string& message) {
        if (error) *error = file + ":" + (path.empty() ? "$" : path) + ": " + message;
        return false;
    }
};

// The order decides which of two clashing actions is named first in the message. FindAction hands
// out pointers to these literals, which live as long as the program.
constexpr const char* kActionNames[] = {"tap", "down", "move", "up", "drag", "key"};

// The "run" step of a recorded script: where the run came from, not input.
bool ReadRecordedRun(const Json& j, const std::string& at, Checker& check, InputScript::RecordedRun* out) {
    // A "t" is tolerated beside "run", but its value is neither read nor checked.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "t" && it.key() != "run")
            return check.Fail(at + "." + it.key(), "unknown member \"" + it.key() + "\" of a run step");
    // On a const Json, operator[] with an absent key is undefined, so the caller must already have
    // seen that "run" is there.
    const Json& r = j["run"];
    const std::string path = at + ".run";
    if (!r.is_object()) return check.Fail(path, "expected {\"seed\": n, \"size\": [w, h], \"frames\": [seconds, ...]}");
    // Each member is optional, and an absent one leaves its field in out as it was. nlohmann's
    // default object iterates in key order, so with several faults the alphabetically first member
    // is reported, not the first one written.
    for (auto it = r.begin(); it != r.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "seed") {
            // A value too large for long long converts to a negative number, so the lower bound
            // rejects it as well.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 0xffffffffLL)
                return check.Fail(path + ".seed", "expected a whole number from 0 to 4294967295");
            out->seed = uint32_t(v.get<long long>());
        } else if (k == "size") {
            const auto side = [](const Json& n) {
                return n.is_number_integer() && n.get<long long>() >= run_limits::kMinScreenSide &&
                       n.get<long long>() <= run_limits::kMaxScreenSide;
            };
            if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
                return check.Fail(path + ".size", "expected [width, height] in pixels, 16 to 8192");
            out->size = std::make_pair(int(v[0].get<long long>()), int(v[1].get<long long>()));
        } else if (k == "frames") {
            if (!v.is_array()) return check.Fail(path + ".frames", "expected an array of frame deltas in seconds");
            // The frames a window measured: one may be next to nothing (two ticks of the clock in the
            // same instant); their count is what bounds the replay, and the file's size bounds that.
            if (v.size() > size_t(run_limits::kMaxFrames))
                return check.Fail(path + ".frames", "more frames than a run may have (10000000)");
            // Deltas are appended as they pass, so a bad one leaves out partly filled. That is
            // harmless because LoadFromString passes a local and discards it on failure.
            for (size_t i = 0; i < v.size(); ++i) {
                if (!IsFiniteNumber(v[i]) || v[i].get<double>() < 0 || v[i].get<double>() > run_limits::kMaxFrameDelta)
                    return check.Fail(path + ".frames[" + std::to_string(i) + "]",
                                      "expected a frame delta in seconds, from 0 to 1");
                out->frames.push_back(v[i].get<double>());
            }
        } else if (k == "settings") {
            if (!v.is_object()) return check.Fail(path + ".settings", "expected {\"key\": whole number, ...}");
            // Filled aside and moved over only after every value has passed as an int.
            std::map<std::string, int> settings;
            for (auto kv = v.begin(); kv != v.end(); ++kv) {
                const Json& n = kv.value();
                if (!n.is_number_integer() || n.get<long long>() < std::numeric_limits<int>::min() ||
                    n.get<long long>() > std::numeric_limits<int>::max())
                    return check.Fail(path + ".settings." + kv.key(), "expected a whole number (an int)");
                settings[kv.key()] = int(n.get<long long>());
            }
            out->settings = std::move(settings);
        } else if (k == "dt") {
            // As --dt: a delta of 1e-300 s would replay for ever.
            if (!IsFiniteNumber(v) || v.get<double>() < run_limits::kMinFrameDelta ||
                v.get<double>() > run_limits::kMaxFrameDelta)
                return check.Fail(path + ".dt", "expected a fixed frame delta in seconds, from 0.0001 to 1 (as --dt)");
            out->dt = v.get<double>();
        } else {
            return check.Fail(path + "." + k, "unknown member \"" + k + "\" of a run (seed, size, settings, frames, dt)");
        }
    }
    return true;
}

}  // namespace

// Returns null for a value with no entry in the table, such as Key::Count, so check the result
// before using it as text.
const char* InputScript::KeyName(Key key) {
    for (const NamedKey& kn : kKeyNames)
        if (kn.key == key) return kn.name;
    return nullptr;
}

bool InputScript::Load(const std::string& path, std::string* error) {
    // A FIFO or a link to a device in place of the script would hang the start-up.
    std::string text, problem;
    // A read failure is reported against the whole file ("$") and returns before anything is
    // replaced, so the script loaded earlier stays usable.
    if (!ReadRegularFile(path, kMaxInputScriptBytes, &text, &problem)) {
        if (error) *error = path + ":$: " + problem;
        return false;
    }
    return LoadFromString(text, path, error);
}

// Reads and checks one step of a script: which action it is, that it has no stray members, its
// time, and the action's own values. The first fault goes to the checker.
struct InputStepReader {
    using Step = InputScript::Step;
    using Action = InputScript::Action;

    // The action is found first because the set of allowed members depends on it; the time and the
    // action's values follow. On failure s may be partly written, and the caller drops it.
    static bool Read(const Json& j, const std::string& at, Checker& check, Step* s) {
        if (!j.is_object()) return check.Fail(at, "expected a step {\"t\": seconds, and one action}");
        // In a key step "down" is the key's direction, not a touch.
        const bool isKey = j.contains("key");
        const char* action = nullptr;
        if (!FindAction(j, at, isKey, check, &action) || !CheckMembers(j, at, isKey, action, check)) return false;
        if (!j.contains("t")) return check.Fail(at, "a step needs \"t\", its time in seconds");
        if (!ReadSeconds(j["t"], &s->t)) return check.Fail(at + ".t", kSecondsMessage);
        return isKey ? ReadKey(j, at, check, s) : ReadTouch(j, at, action, check, s);
    }

    // Expects *action to be null on entry, since a non-null value means one was already found.
    // {"key": "a", "down": true} yields "key" alone, while {"tap": ..., "up": ...} fails and names
    // both.
    static bool FindAction(const Json& j, const std::string& at, bool isKey, Checker& check, const char** action) {
        for (const char* a : kActionNames) {
            if (!j.contains(a) || (isKey && std::string_view(a) == "down")) continue;
            if (*action)
                return check.Fail(at, std::string("a step has one action, found \"") + *action + "\" and \"" + a + "\"");
            *action = a;
        }
        if (!*action) return check.Fail(at, "a step needs one action: tap, down, move, up, drag or key");
        return true;
    }

    // Relies on FindAction having set action, as comparing a string with null is undefined. A
    // touch step may carry "id" and a key step "down", but not the other way round.
    static bool CheckMembers(const Json& j, const std::string& at, bool isKey, const char* action, Checker& check) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const bool known = k == "t" || k == action || (isKey ? k == "down" : k == "id");
            if (!known) return check.Fail(at + "." + k, "unknown member \"" + k + "\" of a " + action + " step");
        }
        return true;
    }

    static bool ReadKey(const Json& j, const std::string& at, Checker& check, Step* s) {
        const std::string actionPath = at + ".key";
        const Json& v = j["key"];
        s->action = Action::Key;
        if (!v.is_string()) return check.Fail(actionPath, "expected a key name such as \"right\"");
        const std::string keyName = v.get<std::string>();
        const NamedKey* found = nullptr;
        for (const NamedKey& kn : kKeyNames)
            if (keyName == kn.name) found = &kn;
        if (!found) {
            std::string known;
            for (const NamedKey& kn : kKeyNames) known += std::string(known.empty() ? "" : ", ") + kn.name;
            return check.Fail(actionPath, "unknown key \"" + keyName + "\" (known keys: " + known + ")");
        }
        // For a key step the id field holds the key's number instead of a finger; Apply casts it
        // back.
        s->id = static_cast<int>(found->key);
        if (!j.contains("down")) return check.Fail(at, "a key step needs \"down\": true or false");
        if (!j["down"].is_boolean()) return check.Fail(at + ".down", "expected true or false");
        s->keyDown = j["down"].get<bool>();
        return true;
    }

    // Without an "id" the step keeps the default finger of Step, so touches meant to overlap need
    // ids of their own.
    static bool ReadTouch(const Json& j, const std::string& at, const char* action, Checker& check, Step* s) {
        if (j.contains("id")) {
            const Json& id = j["id"];
            if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() > std::numeric_limits<int>::max())
                return check.Fail(at + ".id", "expected a finger id, a whole number >= 0");
            s->id = int(id.get<long long>());
        }
        const std::string actionPath = at + "." + action;
        const Json& v = j[action];
        // As a string_view, == compares the text; on the raw pointers it would compare addresses.
        const std::string_view a = action;
        if (a == "drag") return ReadDrag(v, actionPath, check, s);
        // Up is what remains after the other names, so a new entry in kActionNames needs its own
        // case here or it would be read as an Up.
        s->action = a == "tap" ? Action::Tap : a == "down" ? Action::Down : a == "move" ? Action::Move : Action::Up;
        if (!ReadFraction(v, &s->at)) return check.Fail(actionPath, kPositionMessage);
        return true;
    }

    static bool ReadDrag(const Json& v, const std::string& actionPath, Checker& check, Step* s) {
        s->action = Action::Drag;
        if (!v.is_object()) return check.Fail(actionPath, "expected {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}");
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "from" && it.key() != "to" && it.key() != "seconds")
                return check.Fail(actionPath + "." + it.key(), "unknown member \"" + it.key() + "\" of a drag");
        // Presence is settled before the reads below, which index a const object and need the
        // member to exist.
        for (const char* member : {"from", "to", "seconds"})
            if (!v.contains(member)) return check.Fail(actionPath, std::string("a drag needs \"") + member + "\"");
        if (!ReadFraction(v["from"], &s->at)) return check.Fail(actionPath + ".from", kPositionMessage);
        if (!ReadFraction(v["to"], &s->to)) return check.Fail(actionPath + ".to", kPositionMessage);
        // A drag of 0 seconds is valid: Apply puts it at its end on the first call after the down.
        if (!ReadSeconds(v["seconds"], &s->seconds)) return check.Fail(actionPath + ".seconds", kSecondsMessage);
        return true;
    }
};

// Everything is read into locals and moved into the members only at the end, so a faulty script
// leaves the loaded one and its playback position untouched.
bool InputScript::LoadFromString(const std::string& text, const std::string& name, std::string* error) {
    Checker check{name, error};
    Json root;
    JsonTextError problem;
    // Drops the leading "$" from the parser's path so that it matches the paths used here:
    // "$[2].tap" becomes "[2].tap".
    if (!ParseJsonText(text, &root, &problem))
        return check.Fail(problem.path == "$" ? "" : problem.path.substr(1), problem.message);
    if (!root.is_array()) return check.Fail("", "expected an array of steps");

    std::vector<Step> steps;
    steps.reserve(root.size());
    RecordedRun recorded;
    bool hasRun = false;
    for (size_t i = 0; i < root.size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        // The run step may stand at any index. It goes to recorded_ and never into steps_, so
        // playback does not see it.
        if (root[i].is_object() && root[i].contains("run")) {
            if (hasRun) return check.Fail(at + ".run", "a script has one run step");
            hasRun = true;
            if (!ReadRecordedRun(root[i], at, check, &recorded)) return false;
            continue;
        }
        Step s;
        if (!InputStepReader::Read(root[i], at, check, &s)) return false;
        steps.push_back(s);
    }

    // Apply walks the steps with one forward index and needs them in time order. The sort must be
    // stable: a down and a move both at t = 1 have to be fed in the order written.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.t < b.t; });
    steps_ = std::move(steps);
    recorded_ = std::move(recorded);
    // next_ and running_ still describe the old script at this point, so they must be cleared with
    // it.
    Rewind();
    return true;
}

// Feeds nothing to any Input: a finger that was down in the middle of a drag stays down there
// until something else lifts it.
void InputScript::Rewind() {
    next_ = 0;
    running_.clear();
}

// Both tests are needed, since the last tap or drag has left steps_ while its up is still owed.
bool InputScript::Finished() const { return next_ >= steps_.size() && running_.empty(); }

// Meant to be called once per frame, before Input::BeginFrame, with t not going backwards. A drag
// at t = 1 lasting 0.5 s, called at 1.0, 1.25, 1.5 and 1.75, feeds a down, a move to halfway, a
// move to the end and then the up.
void InputScript::Apply(double t, Input& input) {
    const Vec2 screen{float(input.ScreenWidth()), float(input.ScreenHeight())};
    // Scales each axis by the current screen size: (0.5, 0.25) on 720 x 1280 is (360, 320), from
    // the bottom-left corner.
    auto px = [&](Vec2 fraction) { return fraction * screen; };

    // Continuations first: they belong to steps that started in earlier frames.
    size_t kept = 0;
    // Running this after the new steps would feed a tap's up in the same call as its down. It also
    // lifts a finger before a new step presses it again.
    for (size_t i = 0; i < running_.size(); ++i) {
        Running& r = running_[i];
        const Step& s = r.step;
        bool done = false;
        // A tap lifts on the call after its down, however little time has passed. A drag waits one
        // call after its final move, so the end position gets a frame of its own before the up.
        if (s.action == Action::Tap || r.reachedEnd) {
            input.FeedTouchUp(s.id, px(s.action == Action::Tap ? s.at : s.to));
            done = true;
        } else {
            // A zero length counts as reached, which also keeps the division below to positive
            // lengths.
            const bool reached = s.seconds <= 0 || t + kTimeEpsilon >= s.t + s.seconds;
            const float f = reached ? 1.0f : float(std::clamp((t - s.t) / s.seconds, 0.0, 1.0));
            input.FeedTouchMove(s.id, px(s.at + (s.to - s.at) * f));
            r.reachedEnd = reached;
        }
        // Closes the list up in place and in order; kept never passes i, so no unread entry is
        // overwritten.
        if (!done) running_[kept++] = r;
    }
    running_.resize(kept);

    // A long frame catches up on every step that came due, in order. Advancing next_ makes each
    // step start once until Rewind.
    for (; next_ < steps_.size() && steps_[next_].t <= t + kTimeEpsilon; ++next_) {
        const Step& s = steps_[next_];
        switch (s.action) {
            case Action::Tap:
            case Action::Drag:
                input.FeedTouchDown(s.id, px(s.at));
                running_.push_back({s, false});
                break;
            // Down, Move and Up stand alone and leave nothing in running_, so a finger pressed
            // here stays down until the script has its own up for it.
            case Action::Down:
                input.FeedTouchDown(s.id, px(s.at));
                break;
            case Action::Move:
                input.FeedTouchMove(s.id, px(s.at));
                break;
            case Action::Up:
                input.FeedTouchUp(s.id, px(s.at));
                break;
            case Action::Key:
                input.FeedKey(static_cast<Key>(s.id), s.keyDown);
                break;
        }
    }
}

}  // namespace engine
