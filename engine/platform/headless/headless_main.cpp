// The headless backend: no window, and no waiting for the wall clock. The duties of platform.h:
//   [x] surface    none for the simulation alone; an offscreen EGL pbuffer for a run that saves
//                  screenshots (offscreen_main.cpp), drawn only in the frames it saves
//   [x] events     none of its own: input comes from --input scripts and --autoplay
//   [x] clock      the fixed --dt (1/60 s unless the command line says otherwise)
//   [ ] sound      silent: the audio service mixes nothing without a device
//   [ ] vibration  none (the HapticsService counts the impacts, for tests)
//   [x] storage    the settings store writes its file in the data folder itself
//   [ ] pause      nothing to hide
//   [x] quit       at --frames, --seconds or --until, when the game quits, or after ten minutes of
//                  game time when none of them is given
//   [x] startup    --startup-time once the first screenshot frame is drawn (simulation-only runs
//                  draw no frame to time)
#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/platform/platform.h"

namespace engine {

int RunHeadless(GameRun& run) {
    if (!run.Options().screenshots.empty()) return RunOffscreen(run);
    // Without --frames, --seconds or --until a headless run would never end: stop after ten
    // minutes of game time, which is longer than any level.
    const RunOptions& o = run.Options();
    const bool bounded = o.frames || o.seconds || !o.until.empty();
    constexpr double kUnboundedLimitSeconds = 10 * 60.0;
    // The same frame step as the drawing loops, at the fixed delta and without a clock: nothing
    // is drawn, so there is nothing to read back.
    FrameLoop loop(run, ScreenshotFrames::NotSaved);
    while (loop.Frame(run.FrameDelta())) {
        if (!bounded && run.Now() > kUnboundedLimitSeconds) break;
    }
    return run.ExitCode();
}

}  // namespace engine
