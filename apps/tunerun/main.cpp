// tunerun: the game's one executable. Parses the command line and hands the run to the
// headless loop or the desktop window.
#include <cstdio>
#include <string>

#include "engine/app/game_run.h"
#include "engine/app/run_options.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/headless/headless_loop.h"
#include "engine/platform/platform_main.h"

int main(int argc, char** argv) {
    engine::RunOptions options;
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
    engine::GameRun run(options);
    int code = 0;
    if (!run.Setup(&error, &code)) {
        std::fprintf(stderr, "tunerun: %s\n", error.c_str());
        return code;
    }
    if (options.headless && options.screenshots.empty()) return engine::RunHeadless(run);
    return engine::RunWithPlatform(run);
}
