// tunerun: the game's one executable. Parses the command line and hands the run to a platform
// backend (engine/platform/platform.h): headless, the desktop window or the browser.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/game_run.h"
#include "engine/app/run_options.h"
#include "engine/core/startup_clock.h"
#include "engine/platform/platform.h"
#include "engine/runtime/scene_loader.h"

namespace {
// The run outlives main in the browser, whose frame loop goes on after main returns.
std::unique_ptr<engine::GameRun> g_run;
}

int main(int argc, char** argv) {
    engine::startup::Mark("into main");
    static engine::RunOptions options;
    std::string error;
    if (!engine::ParseRunOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "tunerun: %s\n%s", error.c_str(), engine::RunOptionsUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::RunOptionsUsage(), stdout);
        return 0;
    }
    if (options.validate) {
        const std::string content =
            options.contentDir.empty() ? engine::GameRun::DefaultContentDir() : options.contentDir;
        const engine::LoadErrors errors = engine::SceneLoader::ValidateContent(content);
        for (const auto& e : errors.list) std::printf("%s\n", e.c_str());
        if (errors.Empty()) std::printf("%s: no problems found\n", content.c_str());
        return errors.Empty() ? 0 : 1;
    }
    return engine::PlatformStart(options, [] {
        g_run = std::make_unique<engine::GameRun>(options);
        std::string err;
        int code = 0;
        int rc = 0;
        if (!g_run->Setup(&err, &code)) {
            std::fprintf(stderr, "tunerun: %s\n", err.c_str());
            rc = code;
        } else {
            engine::startup::Mark("run set up");
            // In the browser RunWithPlatform does not come back: the page's frame loop takes over.
            rc = options.headless ? engine::RunHeadless(*g_run) : engine::RunWithPlatform(*g_run);
            rc = g_run->Finish(rc);
        }
        // Every way out ends the run (and its hooks) here, before the program's statics go: the
        // scenes still use the object liveness table, a static of its own.
        g_run.reset();
        return rc;
    });
}
