// The command line of tunerun, parsed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    double seconds = 0;
    std::string file;
    bool done = false;
};

struct RunOptions {
    bool headless = false;
    std::string contentDir;   // "" = the game's own content/
    std::string dataDir;      // "" = the user's data folder
    std::optional<int> level;
    std::optional<double> dt;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string until;
    std::string inputFile;
    std::string recordFile;   // --record: write the player's input as an input script
    bool hotReload = false;   // --hot-reload: reload the level when a content file is saved
    bool autoplay = false;
    std::string traceFile;
    std::vector<ScreenshotRequest> screenshots;
    int width = 720;
    int height = 1280;
    uint32_t seed = 1;
    std::vector<std::string> watch;
    bool validate = false;
    bool startupTime = false;  // --startup-time: say on standard error how long start-up took
    bool help = false;
};

// Parses argv; on a bad command line returns false with a message naming the option.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* out, std::string* error);
const char* RunOptionsUsage();

}  // namespace engine
