#include "engine/platform/headless/headless_loop.h"

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"

namespace engine {

int RunHeadless(GameRun& run) {
    // Without --frames, --seconds or --until a headless run would never end: stop after ten
    // minutes of game time, which is longer than any level.
    const RunOptions& o = run.Options();
    const bool bounded = o.frames || o.seconds || !o.until.empty();
    constexpr double kUnboundedLimitSeconds = 10 * 60.0;
    // The same frame step as the drawing loops, at the fixed delta and without a clock: nothing
    // is drawn, so there is nothing to read back.
    FrameLoop loop(run, false);
    while (loop.Frame(run.FrameDelta())) {
        if (!bounded && run.Now() > kUnboundedLimitSeconds) break;
    }
    return run.ExitCode();
}

}  // namespace engine
