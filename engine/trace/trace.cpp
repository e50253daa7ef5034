/*
 * Writes the run's trace one JSON line at a time to a file, to standard output or to a string.
 * Each kind of line is built in one shared buffer: Begin clears it and puts in the frame and time
 * last given to SetClock, the method appends its own members, and End closes the object and hands
 * the text to the open destination. A failed write does not stop the run; the first error number
 * is kept until Close, which reports it. With no destination open, lines are built and dropped.
 */
#include "engine/trace/trace.h"

#include <cerrno>
#include <cstring>

#include "engine/trace/json_out.h"

namespace engine {

using namespace json_out;

TraceSink::~TraceSink() {
    Close();
    // Clears the process-wide pointer only when it still names this sink, so that Current() does
    // not dangle and another sink set since stays in place.
    if (current_ == this) current_ = nullptr;
}

bool TraceSink::Open(const std::string& path, std::string* error) {
    Close();
    writeErrno_ = 0;
    path_ = path == "-" ? "standard output" : path;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error) *error = path + ": cannot write the trace: " + std::strerror(errno);
        return false;
    }
    ownsFile_ = true;
    return true;
}

void TraceSink::OpenInMemory() {
    Close();
    inMemory_ = true;
    memory_.clear();
}

// The stream is forgotten even on failure, so a second call finds nothing to do and returns true.
// The text in memory_ stays readable afterwards.
bool TraceSink::Close(std::string* error) {
    if (file_) {
        // The stream buffers: a full disk often shows only at the flush or the close.
        if (std::fflush(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
        // Standard output is flushed but left open, since the sink did not open it. An errno of 0
        // is stored as EIO, because 0 in writeErrno_ means that all went well.
        if (ownsFile_ && std::fclose(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
    }
    const bool ok = writeErrno_ == 0;
    if (!ok && error) *error = path_ + ": cannot write the trace: " + std::strerror(writeErrno_);
    file_ = nullptr;
    ownsFile_ = false;
    inMemory_ = false;
    writeErrno_ = 0;
    return ok;
}

// The text ends in a comma, so the caller must append at least one member before End. Lines cannot
// nest: a second Begin before End wipes the first.
std::string& TraceSink::Begin() {
    line_.clear();
    line_ += "{\"f\":";
    AppendInt(line_, frame_);
    line_ += ",\"t\":";
    AppendDouble(line_, time_);
    line_ += ',';
    return line_;
}

void TraceSink::End() {
    line_ += "}\n";
    if (inMemory_) {
        memory_ += line_;
    } else if (file_) {
        if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() && writeErrno_ == 0)
            writeErrno_ = errno ? errno : EIO;
    }
}

void TraceSink::Set(const std::string& key, int value) {
    std::string& l = Begin();
    l += "\"set\":";
    AppendString(l, key);
    l += ",\"value\":";
    AppendInt(l, value);
    End();
}

void TraceSink::Load(int buildIndex, bool additive) {
    std::string& l = Begin();
    l += "\"load\":";
    AppendInt(l, buildIndex);
    l += additive ? ",\"mode\":\"additive\"" : ",\"mode\":\"single\"";
    End();
}

void TraceSink::Loaded(int buildIndex) {
    std::string& l = Begin();
    l += "\"loaded\":";
    AppendInt(l, buildIndex);
    End();
}

void TraceSink::Text(const std::string& path, const std::string& value) {
    std::string& l = Begin();
    l += "\"text\":";
    AppendString(l, path);
    l += ",\"value\":";
    AppendString(l, value);
    End();
}

void TraceSink::Active(const std::string& path, bool value) {
    std::string& l = Begin();
    l += "\"active\":";
    AppendString(l, path);
    l += value ? ",\"value\":true" : ",\"value\":false";
    End();
}

void TraceSink::Log(const char* level, const std::string& msg) {
    std::string& l = Begin();
    l += "\"log\":";
    AppendString(l, level);
    l += ",\"msg\":";
    AppendString(l, msg);
    End();
}

namespace {
void AppendVec3(std::string& l, const Vec3& v) { AppendFloats(l, {v.x, v.y, v.z}); }
}  // namespace

void TraceSink::Watch(const std::string& path, const Vec3& pos, const Vec3& lpos, const Vec3& euler, const Vec3& scale,
                      bool active, const WatchExtras* extras) {
    std::string& l = Begin();
    l += "\"watch\":";
    AppendString(l, path);
    l += ",\"pos\":";
    AppendVec3(l, pos);
    l += ",\"lpos\":";
    AppendVec3(l, lpos);
    l += ",\"euler\":";
    AppendVec3(l, euler);
    l += ",\"scale\":";
    AppendVec3(l, scale);
    l += active ? ",\"active\":true" : ",\"active\":false";
    // Follow and priority sit inside the camera test: isVirtual without camera writes neither.
    if (extras && extras->camera) {
        l += ",\"fov\":";
        AppendFloat(l, extras->fov);
        if (extras->isVirtual) {
            l += ",\"follow\":";
            AppendVec3(l, extras->follow);
            l += ",\"priority\":";
            AppendInt(l, extras->priority);
        }
    }
    if (extras && extras->live) {
        l += ",\"live\":";
        AppendString(l, *extras->live);
    }
    if (extras && extras->particles) {
        l += extras->emitting ? ",\"emitting\":true" : ",\"emitting\":false";
        l += ",\"particles\":";
        AppendInt(l, extras->particleCount);
    }
    End();
}

}  // namespace engine
