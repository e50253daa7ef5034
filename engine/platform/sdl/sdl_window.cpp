// SDL2 window / offscreen surface with a GLES 3.0 context, and the event pump.
//
// Offscreen on this machine (Mesa 22.3, no display, no /dev/dri): SDL_VIDEODRIVER=offscreen plus
// LIBGL_ALWAYS_SOFTWARE=1 gives an EGL pbuffer with "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe)".
// If SDL video was already started with a real driver (a window is open), an offscreen surface
// is a hidden window instead.
#include "engine/platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::platform {

namespace {
int g_videoUsers = 0;

bool AcquireVideo(bool offscreen, std::string* error) {
    if (g_videoUsers == 0 && !SDL_WasInit(SDL_INIT_VIDEO)) {
        if (offscreen) {
            // Both must be set before SDL_Init: the driver is picked there, and Mesa reads its
            // variable when the display is opened. A caller's own choice of renderer is kept.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("SDL_Init: ") + SDL_GetError();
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

std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}
}  // namespace

std::unique_ptr<SdlSurface> SdlSurface::Create(const WindowOptions& opt, bool offscreen, std::string* error) {
    if (!AcquireVideo(offscreen, error)) return nullptr;
    std::unique_ptr<SdlSurface> s(new SdlSurface());
    s->m_offscreen = offscreen;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = std::max(1, opt.width), h = std::max(1, opt.height);
    Uint32 flags = SDL_WINDOW_OPENGL;
    const bool realDriver = std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "offscreen";
    if (offscreen) {
        if (realDriver) flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
        // A portrait phone screen is taller than most desktops: shrink to fit, keeping the shape.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
            const float k = std::min({1.0f, float(usable.h) * 0.95f / float(h), float(usable.w) * 0.95f / float(w)});
            w = std::max(1, int(float(w) * k));
            h = std::max(1, int(float(h) * k));
        }
    }
    SDL_Window* win = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        if (error) *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        ReleaseVideo();
        return nullptr;
    }
    s->m_window = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        if (error) *error = std::string("SDL_GL_CreateContext (GLES 3.0) with driver ") +
                            SDL_GetCurrentVideoDriver() + ": " + SDL_GetError();
        return nullptr;  // the destructor closes the window and releases SDL
    }
    s->m_context = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    if (!offscreen) SDL_GL_SetSwapInterval(opt.vsync ? 1 : 0);
    s->UpdateSize();
    s->m_description = std::string("SDL ") + SDL_GetCurrentVideoDriver() + (offscreen ? " offscreen" : " window") +
                       ": " + GlDescription();
    return s;
}

SdlSurface::~SdlSurface() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
        ReleaseVideo();
    }
}

void SdlSurface::UpdateSize() {
    auto* win = static_cast<SDL_Window*>(m_window);
    SDL_GL_GetDrawableSize(win, &m_width, &m_height);
    SDL_GetWindowSize(win, &m_windowWidth, &m_windowHeight);
    if (m_width <= 0 || m_height <= 0) {
        m_width = m_windowWidth;
        m_height = m_windowHeight;
    }
}

void SdlSurface::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window)); }

bool SdlSurface::MakeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void SdlSurface::SetPaused(EventSink& sink) {
    const bool paused = m_focusLost || m_hidden || m_minimized;
    if (paused == m_paused) return;
    m_paused = paused;
    sink.OnPause(paused);
}

bool SdlSurface::PumpEvents(EventSink& sink) {
    if (m_offscreen) {
        SDL_PumpEvents();
        return !m_quit;
    }
    // Window units to drawable pixels (they differ on high-DPI screens), flipping Y.
    const float sx = m_windowWidth > 0 ? float(m_width) / float(m_windowWidth) : 1.0f;
    const float sy = m_windowHeight > 0 ? float(m_height) / float(m_windowHeight) : 1.0f;
    auto px = [&](int x) { return (float(x) + 0.5f) * sx; };
    auto py = [&](int y) { return float(m_height) - (float(y) + 0.5f) * sy; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                sink.OnQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        sink.OnResize(m_width, m_height);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: m_focusLost = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: m_focusLost = false; break;
                    case SDL_WINDOWEVENT_HIDDEN: m_hidden = true; break;
                    case SDL_WINDOWEVENT_SHOWN: m_hidden = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED: m_minimized = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: m_minimized = false; break;
                    default: break;
                }
                SetPaused(sink);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                m_hidden = true;
                SetPaused(sink);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                m_hidden = false;
                SetPaused(sink);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const PointerPhase ph = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                        : e.type == SDL_FINGERUP   ? PointerPhase::Up
                                                                   : PointerPhase::Move;
                // Finger positions are fractions of the window, from the top-left.
                sink.OnTouch(int64_t(e.tfinger.fingerId), ph, e.tfinger.x * float(m_width),
                             (1.0f - e.tfinger.y) * float(m_height));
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
                if (e.key.repeat) break;
                sink.OnKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    return !m_quit;
}

std::unique_ptr<GlSurface> CreateOffscreenSurface(int width, int height, std::string* error) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    o.vsync = false;
    return SdlSurface::Create(o, true, error);
}

std::unique_ptr<GlSurface> CreateWindowSurface(const WindowOptions& options, std::string* error) {
    return SdlSurface::Create(options, false, error);
}

}  // namespace engine::platform
