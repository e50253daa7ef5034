// The desktop backend: a window whose events go to the shared frame loop, and the loop that says
// when a frame is due and swaps the picture. The duties of platform.h:
//   [x] surface    an SDL2 window with a GLES 3.0 context (sdl_window.cpp), resizable, its
//                  launch screen drawn before the first frame; edges smoothed after it
//   [x] events     touches, the left mouse button and moves, the arrows, A/D, space and escape
//   [x] clock      real time between frames (FrameClock), or the fixed --dt
//   [x] sound      an SDL audio device (sdl_audio.cpp), opened after the first picture
//   [ ] vibration  none: desktops cannot buzz (the HapticsService only counts)
//   [x] storage    the settings store writes its file in the data folder itself
//   [x] pause      hidden, minimised or unfocused: the loop waits, the time away does not count
//   [x] quit       the window's close, or the game's own quit (a second Escape); a window taken
//                  away from outside (x11_window_guard.cpp) ends the run with exit status 1
//   [x] startup    --startup-time on standard error once the launch screen is shown
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/audio/audio_service.h"
#include "engine/core/startup_clock.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_window.h"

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
    platform::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    std::unique_ptr<platform::GlSurface> surface = platform::CreateWindowSurface(wo, &error);
    if (!surface) {
        std::fprintf(stderr, "tunerun: cannot draw: %s\n", error.c_str());
        return 1;
    }
    startup::Mark("window open");
    FrameLoop loop(run, ScreenshotFrames::Saved);
    if (!loop.Start(surface->Width(), surface->Height(), MouseDrag::AsTouch, &error)) {
        std::fprintf(stderr, "tunerun: the renderer could not start: %s\n", error.c_str());
        return 1;
    } else if (!error.empty()) {
        run.GetRuntime().Log("warning", error);
    }
    startup::Mark("renderer ready");

    // The window's first picture is the launch screen (the start-up scene), drawn before the first
    // frame loads the splash or the player's level, which it need not wait for.
    LoopFeed feed(loop);
    surface->PumpEvents(feed);
    loop.DrawLaunchFrame();
    surface->SwapBuffers();
    startup::Mark("first frame drawn");
    if (o.startupTime) std::fprintf(stderr, "tunerun: start-up: %s\n", startup::Report().c_str());
    // Then, while it shows, what it did not need. The sound device: finding it (a sound server's
    // connection, ALSA's search for a card) can take a tenth of a second, and the first frames
    // play nothing.
    loop.AfterFirstPicture(wo.msaaSamples);
    std::string why;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(run.GetRuntime().Get<AudioService>(), &why);
    if (!audio) std::fprintf(stderr, "tunerun: no sound device, playing without sound (%s)\n", why.c_str());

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
        if (!more) break;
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
