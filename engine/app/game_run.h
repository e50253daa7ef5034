// One run of the game, whatever drives it: sets up the runtime from the command line, opens
// the settings store and the trace, starts the start-up scene, and steps frames until a stop
// condition of the command line is met. The headless loop, the desktop window and the
// browser all call Step() once per frame, through the shared FrameLoop (frame_loop.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/run_options.h"
#include "engine/input/input_script.h"
#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"

namespace engine {

class HotReload;
class SaveNotice;

class GameRun {
public:
    explicit GameRun(RunOptions options);
    ~GameRun();

    // Exit status when Setup fails: 1 for content, 2 for the command line.
    bool Setup(std::string* error, int* exitCode);
    // The exit status of a run whose last save of the settings store failed: the game went on,
    // but the player's progress is not all on disk.
    static constexpr int kExitProgressNotSaved = 3;
    // One frame with the given unscaled delta (the fixed --dt when given). Returns false when
    // the run should stop.
    bool Step(double realDelta);
    int ExitCode() const { return exitCode_; }
    // The end of the run, on every way out of the platform's loop: warns of --until and --watch
    // names that never came up in the run, ends the scenes, then closes the trace. Returns the
    // exit status: the platform's `exitCode`, or 1 when an output of the run could not be
    // written, or kExitProgressNotSaved when the last save of the progress failed. Nothing but
    // Options() and ExitCode() may be used after it.
    int Finish(int exitCode);
    // An output of the run (a screenshot) could not be written: says so, naming the file, and
    // the run will exit 1.
    void OutputFailed(const std::string& message);
    double FrameDelta() const;   // the fixed delta, or 0 for real time
    Runtime& GetRuntime() { return *runtime_; }
    const RunOptions& Options() const { return options_; }
    // The built-in player, when --autoplay is given and the game provides one.
    static void SetAutoplayFactory(std::function<std::function<void(Runtime&, double)>()> f);
    // How --level N makes a returning player of the game: the game names its two settings keys,
    // the one that says the first launch is over (set to 1) and the one that holds the build index
    // to play (set to N), written before the start-up scene runs. The game registers them from a
    // static initialiser, as it does its built-in player.
    static void SetReturningPlayerKeys(std::string firstLaunchDoneKey, std::string levelToPlayKey);
    // Unscaled seconds since the run began, at the start of the next frame.
    double Now() const { return now_; }
    // Frames stepped so far (a Step that stops the run before its frame does not count).
    long long FramesRun() const { return frame_; }
    // The settings store as the start-up scene found it (--record keeps it).
    const std::map<std::string, int>& StartSettings() const { return startSettings_; }

    static std::string DefaultContentDir();
    static std::string DefaultDataDir();

private:
    void WriteWatchLines();
    void Warn(const std::string& message) const;
    bool EndScenesAndTrace(std::string* traceError = nullptr);

    RunOptions options_;
    std::unique_ptr<Runtime> runtime_;
    TraceSink trace_;
    bool tracing_ = false;
    InputScript script_;
    bool hasScript_ = false;
    std::function<void(Runtime&, double)> autoplay_;
    std::unique_ptr<HotReload> hotReload_;  // --hot-reload
    std::unique_ptr<SaveNotice> saveNotice_;
    std::map<std::string, int> startSettings_;
    std::vector<bool> watchSeen_;  // per --watch name: found in some frame
    long long frame_ = 0;
    double now_ = 0;
    int exitCode_ = 0;
    bool outputFailed_ = false;
};

}  // namespace engine
