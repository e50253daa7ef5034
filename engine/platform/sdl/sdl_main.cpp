// The desktop platform: a window (or, for headless runs that ask for screenshots, an offscreen
// surface), the event pump feeding the input model, and the frame loop calling the run's Step.
// While the window is hidden or has lost focus the game does not advance.
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/game_run.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/platform_main.h"
#include "engine/platform/sdl/gl_context.h"
#include "engine/render/png_writer.h"

namespace engine {

namespace {

class InputFeed : public platform::EventSink {
public:
    explicit InputFeed(Input& in) : in_(in) {}
    void OnTouch(int64_t finger, platform::PointerPhase phase, float x, float y) override {
        const int id = int(finger & 0x7fffffff);
        switch (phase) {
            case platform::PointerPhase::Down: in_.FeedTouchDown(id, {x, y}); break;
            case platform::PointerPhase::Move: in_.FeedTouchMove(id, {x, y}); break;
            case platform::PointerPhase::Up: in_.FeedTouchUp(id, {x, y}); break;
            case platform::PointerPhase::Cancel: in_.FeedTouchCancel(id); break;
        }
    }
    void OnMouseButton(int button, bool down, float x, float y) override {
        if (button != 0) return;
        if (down) {
            in_.FeedPointerDown({x, y});
        } else {
            in_.FeedPointerUp({x, y});
        }
    }
    void OnMouseMove(float x, float y) override { in_.FeedPointerMove({x, y}); }
    void OnKey(const std::string& key, bool down) override {
        if (key == "left") in_.FeedKey(Key::Left, down);
        else if (key == "right") in_.FeedKey(Key::Right, down);
        else if (key == "a") in_.FeedKey(Key::A, down);
        else if (key == "d") in_.FeedKey(Key::D, down);
        else if (key == "space") in_.FeedKey(Key::Space, down);
        else if (key == "escape") in_.FeedKey(Key::Escape, down);
    }
    void OnResize(int w, int h) override { resized = true, width = w, height = h; }
    void OnQuit() override { quit = true; }

    bool resized = false, quit = false;
    int width = 0, height = 0;

private:
    Input& in_;
};

}  // namespace

int PlatformStart(RunOptions&, std::function<int()> body) { return body(); }

int RunWithPlatform(GameRun& run) {
    const RunOptions& o = run.Options();
    std::string error;
    std::unique_ptr<platform::GlSurface> surface;
    if (o.headless) {
        surface = platform::CreateOffscreenSurface(o.width, o.height, &error);
    } else {
        platform::WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        surface = platform::CreateWindowSurface(wo, &error);
    }
    if (!surface) {
        std::fprintf(stderr, "tunerun: cannot draw: %s\n", error.c_str());
        return 1;
    }
    Runtime& rt = run.GetRuntime();
    auto& rs = rt.Get<RenderService>();
    if (!rs.Attach(&error)) {
        std::fprintf(stderr, "tunerun: the renderer could not start: %s\n", error.c_str());
        return 1;
    } else if (!error.empty()) {
        rt.Log("warning", error);
    }
    rs.SetScreenSize(surface->Width(), surface->Height());
    rt.GetInput().SetScreenSize(surface->Width(), surface->Height());
    rt.GetInput().SetMouseDragAsTouch(!o.headless);

    InputFeed feed(rt.GetInput());
    auto last = std::chrono::steady_clock::now();
    std::vector<ScreenshotRequest> shots = o.screenshots;
    while (true) {
        if (!surface->PumpEvents(feed) || feed.quit) break;
        if (feed.resized) {
            feed.resized = false;
            rs.SetScreenSize(surface->Width(), surface->Height());
            rt.GetInput().SetScreenSize(surface->Width(), surface->Height());
        }
        const auto now = std::chrono::steady_clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        if (surface->Paused()) {
            // Hidden or unfocused: the game waits, and the time away does not count.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = std::chrono::steady_clock::now();
            continue;
        }
        if (real > 0.1) real = 0.1;  // a long stall (a breakpoint, a drag of the window) is one slow frame
        const double frameTime = run.Now();
        const long long framesBefore = run.FramesRun();
        const bool more = run.Step(real);
        // A Step that ends the run draws nothing: what the surface holds is an older frame.
        const bool drew = run.FramesRun() != framesBefore;
        for (auto& s : shots) {
            if (s.done || !drew || frameTime + 1e-9 < s.seconds) continue;
            s.done = true;
            const auto pixels = rs.GetRenderer()->ReadPixels();
            std::string err;
            if (!WritePng(s.file, surface->Width(), surface->Height(), pixels, &err)) run.OutputFailed(err);
        }
        surface->SwapBuffers();
        if (!more) break;
        if (o.headless) {
            bool pending = false;
            for (auto& s : shots) pending = pending || !s.done;
            const bool bounded = o.frames || o.seconds || !o.until.empty();
            if (!pending && !bounded) break;
        }
    }
    char when[96];
    for (const auto& s : shots) {
        if (s.done) continue;
        std::snprintf(when, sizeof when, ": no frame was drawn at %g s (the run stopped at %g s)", s.seconds, run.Now());
        run.OutputFailed(s.file + when);
    }
    return run.ExitCode();
}

}  // namespace engine
