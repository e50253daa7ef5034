// Until the desktop backend lands, a run that needs a window says so.
#include <cstdio>

#include "engine/app/game_run.h"
#include "engine/platform/headless/headless_loop.h"
#include "engine/platform/platform_main.h"

namespace engine {
int RunWithPlatform(GameRun& run) {
    std::fprintf(stderr, "tunerun: this build has no window yet; running headless\n");
    return RunHeadless(run);
}
}  // namespace engine
