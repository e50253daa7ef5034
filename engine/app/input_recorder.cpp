#include "engine/app/input_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/input/input_script.h"

namespace engine {

namespace {
constexpr double kWriteEverySeconds = 1.0;

std::string ErrnoText() { return std::strerror(errno); }

// What is at `path`, when it is something a recording must not be written to (or through); ""
// for a regular file or nothing at all.
std::string NotARecordingFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : "cannot look at it: " + ErrnoText();
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, and a recording is written to a regular file or a new one, never through a link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return "it is not a regular file (a FIFO, a socket or a device), and a recording is written to a regular file or "
           "a new one";
}

// Makes path.part, new and empty, and opens it for writing; -1 with the reason in `error`. A stale
// one of a killed run is a regular file and goes; anything else in its place is left alone.
int OpenPart(const std::string& part, std::string* error) {
    if (const std::string other = NotARecordingFile(part); !other.empty()) {
        *error = part + " is in the way: " + other;
        return -1;
    }
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) *error = "cannot create " + part + ": " + ErrnoText();
    return fd;
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Writes `text` to `path` through path.part and a rename: "" or why it could not. A kill at any
// moment leaves the old recording or the new one.
std::string ReplaceFile(const std::string& path, const std::string& text) {
    const std::string part = path + ".part";
    std::string failed;
    const int fd = OpenPart(part, &failed);
    if (fd < 0) return failed;
    if (!WriteAll(fd, text)) failed = "cannot write " + part + ": " + ErrnoText();
    // close is where a delayed write error (a full disk on some file systems) shows.
    if (::close(fd) != 0 && failed.empty()) failed = "cannot write " + part + ": " + ErrnoText();
    // What has taken the name since the start (a link, a FIFO) is not replaced either.
    if (failed.empty()) {
        if (const std::string other = NotARecordingFile(path); !other.empty()) failed = other;
    }
    if (failed.empty() && ::rename(part.c_str(), path.c_str()) != 0)
        failed = "cannot rename " + part + " to it: " + ErrnoText();
    if (!failed.empty()) ::unlink(part.c_str());
    return failed;
}
}  // namespace

InputRecorder::InputRecorder(std::string path, uint32_t seed, double fixedDelta)
    : path_(std::move(path)), seed_(seed), fixedDelta_(fixedDelta) {
    // Room for 18000 deltas, five minutes at 60 frames per second, before the vector has to grow.
    frames_.reserve(60 * 60 * 5);
}

InputRecorder::~InputRecorder() {
    std::string error;
    if (!closed_ && !Close(&error)) std::fprintf(stderr, "tunerun: %s\n", error.c_str());
}

bool InputRecorder::CheckWritable(const std::string& path, const std::string& inputPath, std::string* error) {
    const auto fail = [&](const std::string& why) {
        *error = path + ": cannot write the recording: " + why;
        return false;
    };
    if (const std::string other = NotARecordingFile(path); !other.empty()) return fail(other);
    // The same file under another name (a hard link, a path through a link) is the same script.
    struct stat record {}, input {};
    if (!inputPath.empty() && ::stat(path.c_str(), &record) == 0 && ::stat(inputPath.c_str(), &input) == 0 &&
        record.st_dev == input.st_dev && record.st_ino == input.st_ino)
        return fail("it is the --input script, which the recording would replace");
    // The folder must take the .part file every write goes through (/proc, a read-only folder
    // and a missing one do not).
    std::string why;
    const int fd = OpenPart(path + ".part", &why);
    if (fd < 0) return fail(why);
    ::close(fd);
    ::unlink((path + ".part").c_str());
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
    lastWrite_ = now;
    std::string error;
    // Said once while the writes fail; the next one is tried all the same (a disk may have room again).
    const bool wrote = Write(&error);
    if (!wrote && !failed_) std::fprintf(stderr, "tunerun: %s; trying again every second\n", error.c_str());
    failed_ = !wrote;
}

bool InputRecorder::Close(std::string* error) {
    if (!closed_) {
        closed_ = true;
        closedWell_ = Write(&closeError_);
    }
    if (!closedWell_ && error) *error = closeError_ + "; the recording on disk is not the whole run";
    return closedWell_;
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
            step[e.action] = Json::array({double(e.at.x), double(e.at.y)});
            step["id"] = e.id;
        }
        text += ",\n" + step.dump();
    }
    text += "\n]\n";
    if (const std::string failed = ReplaceFile(path_, text); !failed.empty()) {
        *error = path_ + ": cannot write the recording: " + failed;
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
