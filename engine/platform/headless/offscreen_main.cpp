// A headless run that saves screenshots: the frames step at the fixed delta on an offscreen
// surface (offscreen_surface.cpp) of the run's size, which draws only the frames it saves. The run
// ends at its stop condition, or after the last screenshot when the command line gives none.
#include <cstdio>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/core/startup_clock.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/platform/platform.h"

namespace engine {

int RunOffscreen(GameRun& run) {
    const RunOptions& o = run.Options();
    std::string error;
    std::unique_ptr<platform::GlSurface> surface = platform::CreateOffscreenSurface(o.width, o.height, &error);
    if (!surface) {
        std::fprintf(stderr, "tunerun: cannot draw: %s\n", error.c_str());
        return 1;
    }
    startup::Mark("surface made");
    FrameLoop loop(run, ScreenshotFrames::Saved);
    if (!loop.Start(surface->Width(), surface->Height(), MouseDrag::MouseOnly, &error)) {
        std::fprintf(stderr, "tunerun: the renderer could not start: %s\n", error.c_str());
        return 1;
    } else if (!error.empty()) {
        run.GetRuntime().Log("warning", error);
    }
    startup::Mark("renderer ready");
    // The first frame drawn is the game's first: a headless run draws only the frames it saves,
    // and the launch screen is none of them.
    const bool bounded = o.frames || o.seconds || !o.until.empty();
    bool reported = false;
    while (true) {
        const bool more = loop.Frame(run.FrameDelta());
        if (o.startupTime && !reported) {
            reported = true;
            startup::Mark("first frame drawn");
            std::fprintf(stderr, "tunerun: start-up: %s\n", startup::Report().c_str());
        }
        if (!more || (!bounded && !loop.ScreenshotsPending())) break;
    }
    loop.ReportMissedScreenshots();
    return run.ExitCode();
}

}  // namespace engine
