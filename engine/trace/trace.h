// The trace: JSON Lines, one object per line, in the order things happen. Every line carries
// the frame number `f` and the unscaled time `t`; see the contract for the kinds of line.
//
// There is one current sink per process (the run's); when none is set nothing is written and
// the cost of a raise is one pointer test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/math.h"

namespace engine {

class TraceSink {
public:
    static TraceSink* Current() { return current_; }
    static void SetCurrent(TraceSink* s) { current_ = s; }

    TraceSink() = default;
    ~TraceSink();
    // "-" writes to standard output.
    bool Open(const std::string& path, std::string* error);
    // Lines go to a string instead (tests).
    void OpenInMemory();
    const std::string& Memory() const { return memory_; }
    // False, with "file: reason" in `error`, when some of the trace could not be written (a
    // full disk, a closed pipe): the run must not pass for one that left its trace.
    bool Close(std::string* error = nullptr);

    // --until: remembers when the named event is first raised.
    void SetUntil(std::string eventName) { until_ = std::move(eventName); }
    bool UntilHit() const { return untilHit_; }
    void NoteEvent(const char* name) {
        if (!untilHit_ && !until_.empty() && until_ == name) untilHit_ = true;
    }

    void SetClock(int64_t frame, double t) {
        frame_ = frame;
        time_ = t;
    }

    // A line: Begin() gives the text after `{"f":..,"t":..,`; append the rest, then End().
    std::string& Begin();
    void End();

    void Set(const std::string& key, int value);
    void Load(int buildIndex, bool additive);
    void Loaded(int buildIndex);
    void Text(const std::string& objectPath, const std::string& value);
    void Active(const std::string& objectPath, bool value);
    void Log(const char* level, const std::string& msg);
    // What a watched object's components add to its line: a camera's lens (and a virtual
    // camera's follow offset and priority), the virtual camera a camera brain has live, and
    // whether a particle system emits and how many particles it has.
    struct WatchExtras {
        bool camera = false;
        float fov = 0;
        bool isVirtual = false;
        Vec3 follow{0, 0, 0};
        int priority = 0;
        const std::string* live = nullptr;  // path of the brain's live camera
        bool particles = false;
        bool emitting = false;
        int particleCount = 0;
    };
    void Watch(const std::string& objectPath, const Vec3& pos, const Vec3& lpos, const Vec3& euler, const Vec3& scale,
               bool active, const WatchExtras* extras = nullptr);

private:
    static inline TraceSink* current_ = nullptr;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string path_;
    int writeErrno_ = 0;  // the first failed write's errno, 0 while all went well
    bool inMemory_ = false;
    std::string line_;
    std::string until_;
    bool untilHit_ = false;
    std::string memory_;
    int64_t frame_ = 0;
    double time_ = 0;
};

}  // namespace engine
