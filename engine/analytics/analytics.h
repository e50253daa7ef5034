// The analytics service: a local log of what happened in a run, one JSON object per line in
// <data-dir>/analytics.jsonl, next to the settings store. Lines carry an event name, the
// unscaled seconds since the run began, the active scene's build index and, for some events, a
// number; nothing about the player or the device.
//
// It is started once per run (the start-up scene's initialiser does it); a second start is
// ignored. A folder or file that cannot be written costs the log, never the run: the service
// says why once, in the game's log, and keeps the lines in memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/service.h"

namespace engine {

class AnalyticsService : public RuntimeService {
public:
    ~AnalyticsService() override;

    // Starts the log in `dataDir` and writes the "session_start" line. True only for the call
    // that started it.
    bool Initialise(const std::string& dataDir);
    // Starts it in the settings store's folder (the run's data folder), or in memory when the
    // store has no folder.
    bool Initialise();

    // One event line; ignored before Initialise. `value` is written when given.
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, int value);

    // The log file, or "" when the log is in memory only.
    const std::string& FilePath() const { return path_; }
    // Every line of this run, written to the file or not.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void Write(const std::string& name, const int* value);

    bool initialised_ = false;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace engine
