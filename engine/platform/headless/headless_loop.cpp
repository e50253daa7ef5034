#include "engine/platform/headless/headless_loop.h"

#include "engine/app/game_run.h"

namespace engine {

int RunHeadless(GameRun& run) {
    // Without --frames, --seconds or --until a headless run would never end: stop after ten
    // minutes of game time, which is longer than any level.
    const RunOptions& o = run.Options();
    const bool bounded = o.frames || o.seconds || !o.until.empty();
    constexpr double kUnboundedLimitSeconds = 10 * 60.0;
    while (run.Step(run.FrameDelta())) {
        if (!bounded && run.Now() > kUnboundedLimitSeconds) break;
    }
    return run.ExitCode();
}

}  // namespace engine
