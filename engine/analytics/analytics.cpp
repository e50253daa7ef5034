/*
 * Builds each event as one JSON line, keeps it in memory and, while a file is open, appends it
 * there too. Both Initialise calls meet in the one that takes a folder, which opens the file and
 * logs the first event. Write does the work for both LogEvent forms and drops whatever comes
 * before the start.
 */
#include "engine/analytics/analytics.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/runtime/runtime.h"
#include "engine/trace/json_out.h"

namespace engine {

AnalyticsService::~AnalyticsService() {
    if (file_) std::fclose(file_);
}

bool AnalyticsService::Initialise() {
    const std::string& settings = runtime_->Settings().FilePath();
    const size_t slash = settings.rfind('/');
    // A store at "data/run/store.json" gives "data/run", a bare "store.json" gives ".", and an
    // empty path stays empty, which skips the file.
    return Initialise(settings.empty() ? std::string() : slash == std::string::npos ? "." : settings.substr(0, slash));
}

bool AnalyticsService::Initialise(const std::string& dataDir) {
    if (initialised_) return false;
    // Set before the file is tried, so a failed open still counts as the start and Write accepts
    // the events that follow.
    initialised_ = true;
    if (!dataDir.empty()) {
        const std::string path = dataDir + "/analytics.jsonl";
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        std::string why = ec ? "cannot create " + dataDir + ": " + ec.message() : "";
        if (why.empty()) {
            file_ = std::fopen(path.c_str(), "a");
            if (!file_) why = "cannot open " + path + ": " + std::strerror(errno);
        }
        if (file_) {
            path_ = path;
        } else {
            runtime_->Log("warning", "analytics: " + why + "; the log stays in memory");
        }
    }
    LogEvent("session_start");
    return true;
}

void AnalyticsService::LogEvent(const std::string& name) { Write(name, nullptr); }
void AnalyticsService::LogEvent(const std::string& name, int value) { Write(name, &value); }

// A null `value` leaves the field out, while a pointer to 0 still writes "value":0.
void AnalyticsService::Write(const std::string& name, const int* value) {
    if (!initialised_) return;
    std::string line = "{\"event\":";
    json_out::AppendString(line, name);
    line += ",\"t\":";
    json_out::AppendDouble(line, runtime_->GetTime().unscaledTime);
    line += ",\"scene\":";
    json_out::AppendInt(line, runtime_->ActiveSceneBuildIndex());
    if (value) {
        line += ",\"value\":";
        json_out::AppendInt(line, *value);
    }
    line += "}";
    lines_.push_back(line);
    if (!file_) return;
    // Flushed per line: a run that is killed keeps what it logged.
    if (std::fputs((line + "\n").c_str(), file_) < 0 || std::fflush(file_) != 0) {
        runtime_->Log("warning", "analytics: cannot write " + path_ + ": " + std::strerror(errno));
        // With the file dropped, later events stop at the check above, so the warning is not
        // repeated for each line.
        std::fclose(file_);
        file_ = nullptr;
    }
}

TUNERUN_REGISTER_SERVICE(AnalyticsService);

}  // namespace engine
