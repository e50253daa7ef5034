#include "engine/platform/sdl/x11_window_guard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace engine::platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// One window per process is guarded: the game's. Xlib's handlers are process-wide.
Display* g_display = nullptr;
Window g_window = 0;
const char* g_lost = nullptr;
int g_glxFirstError = -1;  // the GLX extension's first error code, -1 without GLX
XErrorHandler g_previousError = nullptr;
XIOErrorHandler g_previousIoError = nullptr;

constexpr const char* kDestroyed = "the game window was destroyed by another program";
constexpr const char* kDisconnected = "the connection to the X display was lost (the game window was killed)";

// GLXBadDrawable, from the GLX protocol: a swap or make-current on a drawable that is gone.
constexpr int kGlxBadDrawable = 2;

// Whether an error says the window is gone: a request that names it finds no such window or
// drawable (the software renderer's image uploads), or a GLX call finds no drawable (the swap;
// the game has one GL drawable, its window).
bool SaysWindowGone(const XErrorEvent& e) {
    if (e.resourceid == g_window && (e.error_code == BadWindow || e.error_code == BadDrawable)) return true;
    return g_glxFirstError >= 0 && e.error_code == g_glxFirstError + kGlxBadDrawable;
}

int OnXError(Display* display, XErrorEvent* error) {
    if (display == g_display && !g_lost && SaysWindowGone(*error)) g_lost = kDestroyed;
    // Once the window is gone every request that still names it fails; none of that matters.
    if (display == g_display && g_lost) return 0;
    return g_previousError ? g_previousError(display, error) : 0;
}

int OnXIoError(Display* display) {
    if (display != g_display) return g_previousIoError ? g_previousIoError(display) : 0;
    g_lost = kDisconnected;
    return 0;
}

// Called instead of exit() after an I/O error: Xlib marks the display dead and the calls that
// still come return at once, so the loop can stop by itself.
void OnXIoErrorExit(Display*, void*) {}

}  // namespace

void GuardX11Window(void* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    g_lost = nullptr;
    int glxMajor = 0, glxFirstEvent = 0;
    if (!XQueryExtension(g_display, "GLX", &glxMajor, &glxFirstEvent, &g_glxFirstError)) g_glxFirstError = -1;
    g_previousError = XSetErrorHandler(OnXError);
    g_previousIoError = XSetIOErrorHandler(OnXIoError);
    XSetIOErrorExitHandler(g_display, OnXIoErrorExit, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void UnguardX11Window() {
    // While the window is lost, SDL's teardown still sends requests for it: those errors stay
    // swallowed, and the dead display keeps its exit handler.
    if (!g_display || g_lost) return;
    XSetErrorHandler(g_previousError);
    XSetIOErrorHandler(g_previousIoError);
    g_display = nullptr;
    g_window = 0;
}

void NoteX11Message(const void* message) {
    const auto* m = static_cast<const SDL_SysWMmsg*>(message);
    if (!g_display || !m || m->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = m->msg.x11.event;
    if (e.type == DestroyNotify && e.xdestroywindow.window == g_window && !g_lost) g_lost = kDestroyed;
}

bool X11WindowLost(std::string* what) {
    if (!g_lost) return false;
    if (what) *what = g_lost;
    return true;
}

#else

void GuardX11Window(void*) {}
void UnguardX11Window() {}
void NoteX11Message(const void*) {}
bool X11WindowLost(std::string*) { return false; }

#endif

}  // namespace engine::platform
