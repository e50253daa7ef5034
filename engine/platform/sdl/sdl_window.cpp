// The SDL2 window with a GLES 3.0 context, and its event pump.
#include "engine/platform/sdl/sdl_window.h"

#include "engine/platform/keep_loaded_libraries.h"
#include "engine/platform/sdl/gl_attributes.h"
#include "engine/platform/sdl/x11_window_guard.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine::platform {

namespace {
int g_videoUsers = 0;

constexpr const char* kNoDisplayMessage =
    "there is no display to open the game window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one); "
    "run with --headless to play without a window";

bool AcquireVideo(std::string* error) {
    if (g_videoUsers == 0 && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // On X11, GL through EGL rather than GLX: SDL's GLX set-up makes and throws away a
        // context of its own to list the extensions, which on a software renderer costs as much
        // as the game's own context (a tenth of a second of shader compiling at start-up). An
        // SDL_VIDEO_X11_FORCE_EGL in the environment still decides.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string(kNoDisplayMessage) + " (SDL: " + SDL_GetError() + ")";
            return false;
        }
    }
    ++g_videoUsers;
    return true;
}

void ReleaseVideo() {
    if (--g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string GlDescription() {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return "unknown GL";
    auto str = [&](unsigned e) {
        const unsigned char* s = get(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    constexpr unsigned kVersion = 0x1F02, kRenderer = 0x1F01;  // GL_VERSION, GL_RENDERER
    return str(kVersion) + " (" + str(kRenderer) + ")";
}

// The desktop's keys for the game's: the arrows and A/D steer, space and escape as labelled.
bool ToKey(SDL_Keycode code, Key* key) {
    switch (code) {
        case SDLK_LEFT: *key = Key::Left; return true;
        case SDLK_RIGHT: *key = Key::Right; return true;
        case SDLK_a: *key = Key::A; return true;
        case SDLK_d: *key = Key::D; return true;
        case SDLK_SPACE: *key = Key::Space; return true;
        case SDLK_ESCAPE: *key = Key::Escape; return true;
        default: return false;
    }
}
}  // namespace

std::unique_ptr<SdlSurface> SdlSurface::Create(const WindowOptions& opt, std::string* error) {
    if (!AcquireVideo(error)) return nullptr;
    std::unique_ptr<SdlSurface> s(new SdlSurface());
    s->ownsVideo_ = true;  // from here on the destructor releases SDL video
    SetGameGlAttributes(0);

    // The drawable itself is single-sampled: a multisampled window costs a software renderer as
    // much again as the bare window to open and to show its first picture. Windows smooth their
    // edges through the renderer's own multisampled buffer (Renderer::SetSamples), made once the
    // first frame is on the screen.
    int w = std::max(1, opt.width), h = std::max(1, opt.height);
    Uint32 flags = SDL_WINDOW_OPENGL;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool realDriver = driver != "offscreen" && driver != "dummy";
    // Without a display SDL falls back to a driver that shows nothing: a window there would be
    // an invisible game running at full speed. A driver asked for by name (SDL_VIDEODRIVER, as
    // some tests set it) is what the caller wants.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!realDriver && !(asked && driver == asked)) {
        if (error) *error = kNoDisplayMessage;
        return nullptr;
    }
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A portrait phone screen is taller than most desktops: shrink to fit, keeping the shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        const float k = std::min({1.0f, float(usable.h) * 0.95f / float(h), float(usable.w) * 0.95f / float(w)});
        w = std::max(1, int(float(w) * k));
        h = std::max(1, int(float(h) * k));
    }
    SDL_Window* win = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        if (error) *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return nullptr;
    }
    s->window_ = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        if (error) *error = std::string("SDL_GL_CreateContext (GLES 3.0) with driver ") +
                            SDL_GetCurrentVideoDriver() + ": " + SDL_GetError();
        return nullptr;  // the destructor closes the window and releases SDL
    }
    s->context_ = ctx;
    KeepLoadedLibrariesForLeakCheck();
    SDL_GL_MakeCurrent(win, ctx);
    SDL_GL_SetSwapInterval(opt.vsync ? 1 : 0);
    GuardX11Window(win);
    s->guarded_ = true;
    s->UpdateSize();
    s->description_ = std::string("SDL ") + SDL_GetCurrentVideoDriver() + " window: " + GlDescription();
    return s;
}

SdlSurface::~SdlSurface() {
    // A window the X server took away is left as it is, with SDL's video: hiding and destroying
    // it wait for X events that never come (on a dead connection those waits spin for ever), and
    // there is nothing left on the server to free. The process is about to end.
    if (guarded_ && X11WindowLost(nullptr)) return;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (guarded_) UnguardX11Window();
    if (ownsVideo_) ReleaseVideo();
}

void SdlSurface::UpdateSize() {
    auto* win = static_cast<SDL_Window*>(window_);
    SDL_GL_GetDrawableSize(win, &width_, &height_);
    SDL_GetWindowSize(win, &windowWidth_, &windowHeight_);
    if (width_ <= 0 || height_ <= 0) {
        width_ = windowWidth_;
        height_ = windowHeight_;
    }
}

void SdlSurface::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

bool SdlSurface::MakeCurrent() {
    // SDL skips the call when it believes this context is current already, which is wrong after
    // another API (an offscreen EGL surface) has changed the current context behind its back.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlSurface::SetPaused(EventSink& sink) {
    const bool paused = focusLost_ || hidden_ || minimized_;
    if (paused == paused_) return;
    paused_ = paused;
    sink.OnPause(paused);
}

bool SdlSurface::PumpEvents(EventSink& sink) {
    // Window units to drawable pixels (they differ on high-DPI screens), flipping Y.
    const float sx = windowWidth_ > 0 ? float(width_) / float(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? float(height_) / float(windowHeight_) : 1.0f;
    auto px = [&](int x) { return (float(x) + 0.5f) * sx; };
    auto py = [&](int y) { return float(height_) - (float(y) + 0.5f) * sy; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                sink.OnQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        sink.OnResize(width_, height_);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
                    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                    case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
                    default: break;
                }
                SetPaused(sink);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                hidden_ = true;
                SetPaused(sink);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                hidden_ = false;
                SetPaused(sink);
                break;
            case SDL_SYSWMEVENT: NoteX11Message(e.syswm.msg); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const PointerPhase ph = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                        : e.type == SDL_FINGERUP   ? PointerPhase::Up
                                                                   : PointerPhase::Move;
                // Finger positions are fractions of the window, from the top-left.
                sink.OnTouch(int64_t(e.tfinger.fingerId), ph, e.tfinger.x * float(width_),
                             (1.0f - e.tfinger.y) * float(height_));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already reported as a touch
                const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                sink.OnMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, px(e.button.x), py(e.button.y));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                sink.OnMouseMove(px(e.motion.x), py(e.motion.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (Key key; !e.key.repeat && ToKey(e.key.keysym.sym, &key)) sink.OnKey(key, e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    // A window the X server took away ends the loop like a quit, and says why.
    if (!lost_ && X11WindowLost(&lostReason_)) lost_ = true;
    return !quit_ && !lost_;
}

bool SdlSurface::Lost(std::string* what) const {
    if (lost_ && what) *what = lostReason_;
    return lost_;
}

std::unique_ptr<GlSurface> CreateWindowSurface(const WindowOptions& options, std::string* error) {
    return SdlSurface::Create(options, error);
}

}  // namespace engine::platform
