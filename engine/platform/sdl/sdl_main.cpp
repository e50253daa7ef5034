// The desktop platform: a window (or, for headless runs that ask for screenshots, an offscreen
// surface) whose events go to the shared frame loop, and the loop that says when a frame is due
// and swaps the picture. While the window is hidden or has lost focus the game does not advance.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/audio/audio_service.h"
#include "engine/core/startup_clock.h"
#include "engine/platform/platform_main.h"
#include "engine/platform/sdl/gl_context.h"
#include "engine/platform/sdl/sdl_audio.h"

namespace engine {

namespace {

class LoopFeed : public platform::EventSink {
public:
    explicit LoopFeed(FrameLoop& loop) : loop_(loop) {}
    void OnTouch(int64_t finger, PointerPhase phase, float x, float y) override { loop_.Touch(finger, phase, {x, y}); }
    void OnMouseButton(int button, bool down, float x, float y) override { loop_.MouseButton(button, down, {x, y}); }
    void OnMouseMove(float x, float y) override { loop_.MouseMove({x, y}); }
    void OnKey(Key key, bool down) override { loop_.KeyChange(key, down); }
    void OnResize(int w, int h) override { resized = true; }
    void OnQuit() override { quit = true; }

    bool resized = false, quit = false;

private:
    FrameLoop& loop_;
};

double Seconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

int PlatformStart(RunOptions&, std::function<int()> body) { return body(); }

int RunWithPlatform(GameRun& run) {
    const RunOptions& o = run.Options();
    std::string error;
    std::unique_ptr<platform::GlSurface> surface;
    platform::WindowOptions wo;
    if (o.headless) {
        surface = platform::CreateOffscreenSurface(o.width, o.height, &error);
    } else {
        wo.width = o.width;
        wo.height = o.height;
        surface = platform::CreateWindowSurface(wo, &error);
    }
    if (!surface) {
        std::fprintf(stderr, "tunerun: cannot draw: %s\n", error.c_str());
        return 1;
    }
    startup::Mark(o.headless ? "surface made" : "window open");
    FrameLoop loop(run, true);
    if (!loop.Start(surface->Width(), surface->Height(), !o.headless, &error)) {
        std::fprintf(stderr, "tunerun: the renderer could not start: %s\n", error.c_str());
        return 1;
    } else if (!error.empty()) {
        run.GetRuntime().Log("warning", error);
    }
    startup::Mark("renderer ready");

    // Sound only with a window: headless runs, screenshots or not, stay silent.
    std::unique_ptr<platform::SdlAudio> audio;
    LoopFeed feed(loop);
    if (!o.headless) {
        // The window's first picture is the launch screen (the start-up scene), drawn before the
        // first frame loads the splash or the player's level, which it need not wait for.
        surface->PumpEvents(feed);
        loop.DrawLaunchFrame();
        surface->SwapBuffers();
        startup::Mark("first frame drawn");
        if (o.startupTime) std::fprintf(stderr, "tunerun: start-up: %s\n", startup::Report().c_str());
        // Then, while it shows, what it did not need. The sound device: finding it (a sound
        // server's connection, ALSA's search for a card) can take a tenth of a second, and the
        // first frames play nothing.
        loop.AfterFirstPicture(wo.msaaSamples);
        std::string why;
        audio = platform::SdlAudio::Open(run.GetRuntime().Get<AudioService>(), &why);
        if (!audio) std::fprintf(stderr, "tunerun: no sound device, playing without sound (%s)\n", why.c_str());
    }
    // Headless screenshots: the first frame drawn is the game's first (it draws only the frames
    // it saves, and the launch screen is none of them).
    bool reported = !o.headless;
    FrameClock clock;
    clock.Restart(Seconds(std::chrono::steady_clock::now()));
    while (true) {
        if (!surface->PumpEvents(feed) || feed.quit) break;
        if (feed.resized) {
            feed.resized = false;
            loop.Resize(surface->Width(), surface->Height());
        }
        const double real = clock.Tick(Seconds(std::chrono::steady_clock::now()));
        if (audio) audio->SetPaused(surface->Paused());
        if (surface->Paused()) {
            // Hidden or unfocused: the game waits, and the time away does not count.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            clock.Restart(Seconds(std::chrono::steady_clock::now()));
            continue;
        }
        const bool more = loop.Frame(real);
        surface->SwapBuffers();
        if (o.startupTime && !reported) {
            reported = true;
            startup::Mark("first frame drawn");
            std::fprintf(stderr, "tunerun: start-up: %s\n", startup::Report().c_str());
        }
        if (!more) break;
        if (o.headless) {
            const bool bounded = o.frames || o.seconds || !o.until.empty();
            if (!loop.ScreenshotsPending() && !bounded) break;
        }
    }
    loop.ReportMissedScreenshots();
    if (std::string what; surface->Lost(&what)) {
        // Progress is saved as it happens; the run ends as a quit would, but not as a success.
        std::fprintf(stderr, "tunerun: %s; the game stopped\n", what.c_str());
        return 1;
    }
    return run.ExitCode();
}

}  // namespace engine
