// The browser backend: a WebGL2 context on the page's full-window canvas, and the browser's frame
// callback running the loop's frame. The duties of platform.h:
//   [x] surface    the canvas (device pixel ratio honoured up to 2, resized with the window);
//                  its first picture is the launch screen, drawn before the first frame loads the
//                  splash or the saved level (the page drew one of its own before that)
//   [x] events     touch, mouse and keys from emscripten's html5 API, as the desktop's
//   [x] clock      the browser's frame callback and real time between frames (FrameClock)
//   [x] sound      Web Audio from the first tap (web_audio.cpp)
//   [x] vibration  the browser's vibration, a pulse per strength
//   [x] storage    the settings store in the browser's persistent storage (IndexedDB through
//                  IDBFS at /data, read back before main by web/pre.js), synced after each write
//   [x] pause      a hidden tab gets no frames, and its first frame back counts as one slow one
//   [x] quit       none: a page is left by closing its tab (Runtime::SetCanQuit(false))
//   [x] startup    --startup-time (?startup-time) on the console once the launch screen is drawn
//   [ ] offscreen  no screenshots: a headless run that asks for them plays on the canvas
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/app/game_run.h"
#include "engine/audio/audio_service.h"
#include "engine/core/startup_clock.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/web_audio.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

// Lives as long as the page: the browser's callbacks use it after RunWithPlatform returns.
std::unique_ptr<FrameLoop> g_loop;
FrameClock g_clock;
bool g_settingsDirty = false;
bool g_syncing = false;
bool g_afterFirstPicture = false;
int g_width = 0, g_height = 0;
double g_dpr = 1;
// Phones report device pixel ratios of 3 and more; a drawing buffer that large costs a software
// renderer (and many phone GPUs) most of its frame rate for detail nobody can see at arm's
// length. The buffer stops at twice the page's pixels; the text is laid out in the buffer's own
// pixels, so it stays sharp, and the browser only scales the finished picture.
constexpr double kMaxPixelRatio = 2;

void ResizeCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    g_dpr = std::min(kMaxPixelRatio, emscripten_get_device_pixel_ratio());
    const int w = std::max(1, int(std::lround(cssW * g_dpr)));
    const int h = std::max(1, int(std::lround(cssH * g_dpr)));
    if (w == g_width && h == g_height) return;
    g_width = w;
    g_height = h;
    // The page sized the drawing buffer already when it drew the launch screen; setting a canvas's
    // size, even to the one it has, throws its picture away and remakes the buffer.
    int now[2] = {0, 0};
    emscripten_get_canvas_element_size(kCanvas, &now[0], &now[1]);
    if (now[0] != w || now[1] != h) emscripten_set_canvas_element_size(kCanvas, w, h);
    if (g_loop) g_loop->Resize(w, h);
}

// Page coordinates (CSS pixels from the top-left of the canvas) to the game's pixels from the
// bottom-left.
Vec2 ToPixels(long x, long y) { return {float(double(x) * g_dpr), float(g_height - double(y) * g_dpr)}; }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_loop) return EM_TRUE;
    const PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                               : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::Up
                                                                    : PointerPhase::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        g_loop->Touch(int64_t(t.identifier), phase, ToPixels(t.targetX, t.targetY));
    }
    return EM_TRUE;  // no emulated mouse events after touches: the input model reports touches as the pointer
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_loop || e->button != 0) return EM_FALSE;
    const Vec2 p = ToPixels(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) g_loop->MouseButton(0, true, p);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) g_loop->MouseButton(0, false, p);
    else g_loop->MouseMove(p);
    return EM_TRUE;
}

// The browser's key values for the game's keys: the arrows and A/D steer, space as labelled.
bool ToKey(const char* value, Key* key) {
    const std::string k = value;
    if (k == "ArrowLeft") *key = Key::Left;
    else if (k == "ArrowRight") *key = Key::Right;
    else if (k == "a" || k == "A") *key = Key::A;
    else if (k == "d" || k == "D") *key = Key::D;
    else if (k == " ") *key = Key::Space;
    else return false;
    return true;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    Key key;
    if (!g_loop || e->repeat || !ToKey(e->key, &key)) return EM_FALSE;
    g_loop->KeyChange(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    ResizeCanvas();
    return EM_FALSE;
}

void SyncSettings() {
    if (!g_settingsDirty || g_syncing) return;
    g_settingsDirty = false;
    g_syncing = true;
    // Writes the in-memory /data to IndexedDB; the settings store already wrote its file.
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.error('tunerun: could not save progress: ' + err);
            Module.ccall('tunerun_web_synced', null, [], []);
        });
    });
}

void Frame(void*) {
    if (!g_loop) return;
    if (!g_afterFirstPicture) {
        // The launch screen is on the page by now. What it did not need comes before the first
        // frame: the shaders it did not draw with (the browser smooths the canvas itself), and the
        // sound, whose context waits for the player's first tap anyway.
        g_afterFirstPicture = true;
        g_loop->AfterFirstPicture(0);
        platform::StartWebAudio(g_loop->Run().GetRuntime().Get<AudioService>());
        g_clock.Restart(emscripten_get_now() / 1000.0);
    }
    // A tab that was in the background comes back with one slow frame (the clock's clamp).
    const double dt = g_clock.Tick(emscripten_get_now() / 1000.0);
    ResizeCanvas();
    const bool more = g_loop->Frame(dt);
    SyncSettings();
    if (!more) {
        emscripten_cancel_main_loop();
        // The page's handlers test g_loop: none of them reaches the ended run.
        std::unique_ptr<FrameLoop> loop = std::move(g_loop);
        loop->Run().Finish(loop->Run().ExitCode());
        std::printf("tunerun: the run has ended\n");
    }
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tunerun_web_synced() { g_syncing = false; }
}

int PlatformStart(RunOptions& options, std::function<int()> body) {
    // The saved data is back in /data already (web/pre.js held main until it was): the run starts
    // at once. Starting the frame loop leaves main by throwing 'unwind' (the browser's stand-in
    // for a loop that never returns), which the runtime takes as no error.
    if (options.dataDir.empty()) options.dataDir = "/data";
    if (options.contentDir.empty()) options.contentDir = "/content";
    body();
    return 0;
}

int RunWithPlatform(GameRun& run) {
    g_loop = std::make_unique<FrameLoop>(run, ScreenshotFrames::NotSaved);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_TRUE;  // tests read the canvas back after the frame
    // The renderer is plain WebGL2: enabling every extension the browser offers (emscripten's
    // default) costs a round trip to the GPU process each, before the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) {
        std::fprintf(stderr, "tunerun: this browser cannot make a WebGL2 context\n");
        return 1;
    }
    emscripten_webgl_make_context_current(ctx);
    startup::Mark("window open");
    ResizeCanvas();
    Runtime& rt = run.GetRuntime();
    std::string error;
    if (!g_loop->Start(g_width, g_height, MouseDrag::AsTouch, &error, "/fonts/DejaVuSans-Bold.ttf")) {
        std::fprintf(stderr, "tunerun: the renderer could not start: %s\n", error.c_str());
        return 1;
    }
    startup::Mark("renderer ready");
    // A page is left by closing its tab: the game offers no quit of its own.
    rt.SetCanQuit(false);
    // The browser can only buzz: each strength is a pulse of its own length (none where the
    // browser has no vibration, as on desktops).
    rt.Get<HapticsService>().SetBackend([](HapticImpact impact) {
        EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, HapticPulseMilliseconds(impact));
    });
    auto previous = rt.Settings().onSet;
    rt.Settings().onSet = [previous](const std::string& k, int v) {
        if (previous) previous(k, v);
        g_settingsDirty = true;
    };
    g_settingsDirty = true;  // the first frame saves what the launch wrote

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);

    EM_ASM({ if (Module.onGameStarted) Module.onGameStarted(); });
    // The first picture: the launch screen (the start-up scene), before the first frame loads the
    // splash or the player's level. The page's load-time measure ends here.
    g_loop->DrawLaunchFrame();
    startup::Mark("first frame drawn");
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    // On the console (standard output there): the page's clock starts at the navigation, this one
    // when the code's statics were set up.
    if (run.Options().startupTime) std::printf("tunerun: start-up: %s\n", startup::Report().c_str());
    // Does not return: the browser calls Frame once per display refresh from here on.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
    return 0;
}

// The page always has its canvas: a headless run that asks for screenshots plays there like any
// other (the canvas loop saves none).
int RunOffscreen(GameRun& run) { return RunWithPlatform(run); }

}  // namespace engine
