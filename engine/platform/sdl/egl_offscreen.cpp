// Offscreen GLES 3.0 through EGL directly: the fallback when SDL's offscreen driver cannot make a
// context (an SDL built without it, or an EGL that refuses its pbuffer). Uses Mesa's surfaceless
// platform, else the default display, with a pbuffer of the asked size. libEGL is opened at run
// time through SDL, so nothing extra is linked. TUNERUN_OFFSCREEN=egl picks this path first
// (for checking it); TUNERUN_OFFSCREEN=sdl never tries it.
#include "engine/platform/sdl/egl_offscreen.h"

#include <SDL2/SDL.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace engine::platform {

namespace {

// Finds a function among the library's own exports first, then through eglGetProcAddress, which
// extension functions may need. The result is null when neither has it, so callers test it before
// use.
struct Egl {
    void* lib = nullptr;
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    template <class F>
    F Get(const char* name) const {
        void* f = SDL_LoadFunction(lib, name);
        if (!f && getProc) f = reinterpret_cast<void*>(getProc(name));
        return reinterpret_cast<F>(f);
    }
};

// Owns the library, display, pbuffer and context. Open stores each one in its member as soon as it
// has it, so the destructor can undo an Open that stopped at any step.
class EglSurface final : public GlSurface {
public:
    ~EglSurface() override {
        // Open stores a display only after checking the function pointers, so a display here means
        // these calls can be made. The context is released first because EGL puts off destroying a
        // context or surface that is still current.
        if (m_display != EGL_NO_DISPLAY) {
            m_makeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_context != EGL_NO_CONTEXT) m_destroyContext(m_display, m_context);
            if (m_surface != EGL_NO_SURFACE) m_destroySurface(m_display, m_surface);
            m_terminate(m_display);
        }
        // Last, since the function pointers used above lead into this library.
        if (m_egl.lib) SDL_UnloadObject(m_egl.lib);
    }

    bool Open(int w, int h, std::string* error) {
        // Only records the reason, if the caller wants it. What was already made is left to the
        // destructor.
        auto fail = [&](const std::string& what) {
            if (error) *error = "EGL offscreen: " + what;
            return false;
        };
        m_egl.lib = SDL_LoadObject("libEGL.so.1");
        if (!m_egl.lib) return fail(std::string("cannot load libEGL.so.1: ") + SDL_GetError());
        m_egl.getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(SDL_LoadFunction(m_egl.lib, "eglGetProcAddress"));
        auto getDisplay = m_egl.Get<PFNEGLGETDISPLAYPROC>("eglGetDisplay");
        // An extension, so it is left out of the check for core functions below: null just leads
        // to the default display.
        auto getPlatformDisplay = m_egl.Get<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
        auto initialize = m_egl.Get<PFNEGLINITIALIZEPROC>("eglInitialize");
        auto bindApi = m_egl.Get<PFNEGLBINDAPIPROC>("eglBindAPI");
        auto chooseConfig = m_egl.Get<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
        auto createPbuffer = m_egl.Get<PFNEGLCREATEPBUFFERSURFACEPROC>("eglCreatePbufferSurface");
        auto createContext = m_egl.Get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
        auto getError = m_egl.Get<PFNEGLGETERRORPROC>("eglGetError");
        m_makeCurrent = m_egl.Get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
        m_swap = m_egl.Get<PFNEGLSWAPBUFFERSPROC>("eglSwapBuffers");
        m_destroyContext = m_egl.Get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
        m_destroySurface = m_egl.Get<PFNEGLDESTROYSURFACEPROC>("eglDestroySurface");
        m_terminate = m_egl.Get<PFNEGLTERMINATEPROC>("eglTerminate");
        if (!getDisplay || !initialize || !bindApi || !chooseConfig || !createPbuffer || !createContext ||
            !m_makeCurrent || !m_swap || !m_destroyContext || !m_destroySurface || !m_terminate || !getError)
            return fail("libEGL lacks a core function");
        // eglGetError tells of the latest EGL call on this thread, so this must run before any
        // other EGL call follows the failed one. An error of 0x3003 gives " (EGL error 0x3003)",
        // 19 characters; even eight hex digits fit the buffer.
        auto code = [&] {
            char buf[32];
            std::snprintf(buf, sizeof buf, " (EGL error 0x%04X)", unsigned(getError()));
            return std::string(buf);
        };

        // Surfaceless needs no display server and no GPU device; the default display may.
        const char* how = "surfaceless";
        m_display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                       : EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        // Falls back both when there is no surfaceless display and when there is one that will not
        // initialise. `how` keeps track of which display is in use for the messages and the
        // description.
        if (m_display == EGL_NO_DISPLAY || !initialize(m_display, &major, &minor)) {
            how = "default display";
            m_display = getDisplay(EGL_DEFAULT_DISPLAY);
            if (m_display == EGL_NO_DISPLAY || !initialize(m_display, &major, &minor))
                return fail("no display can be initialised" + code());
        }
        // The bound API is kept per thread and decides which kind of context eglCreateContext
        // makes, so it is set before that call.
        if (!bindApi(EGL_OPENGL_ES_API)) return fail("eglBindAPI(GLES)" + code());
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_DEPTH_SIZE, 24, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // The sizes asked for are minimums, so the config may have more bits. Finding no match is
        // not an error to EGL: count stays 0 and the message then ends in EGL_SUCCESS, 0x3000.
        if (!chooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1)
            return fail(std::string("no GLES 3 pbuffer config on the ") + how + code());
        const EGLint surfaceAttribs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        m_surface = createPbuffer(m_display, config, surfaceAttribs);
        if (m_surface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface" + code());
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        m_context = createContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT) return fail("eglCreateContext(GLES 3.0)" + code());
        // Works on the members just set, and must come before glGetString, which needs a current
        // context.
        if (!MakeCurrent()) return fail("eglMakeCurrent" + code());
        m_width = w;
        m_height = h;
        using GetString = const unsigned char* (*)(unsigned);
        // Serves the description alone: without it the surface still opens, as "unknown GL".
        auto getString = reinterpret_cast<GetString>(m_egl.getProc ? m_egl.getProc("glGetString") : nullptr);
        const unsigned char* version = getString ? getString(0x1F02) : nullptr;  // GL_VERSION
        m_description = std::string("EGL ") + how + " pbuffer: " +
                        (version ? reinterpret_cast<const char*>(version) : "unknown GL");
        return true;
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    // EGL gives a swap no effect on a pbuffer, so the picture stays there to be read back.
    void SwapBuffers() override { m_swap(m_display, m_surface); }
    // One pbuffer is both the draw and the read surface, so reading pixels returns what was drawn.
    bool MakeCurrent() override { return m_makeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE; }
    // With no window there are no events: the sink is left alone, and true tells a loop to go on.
    bool PumpEvents(EventSink&) override { return true; }
    const std::string& Description() const override { return m_description; }

private:
    Egl m_egl;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    // Null until Open fills them in, and valid only while the library in m_egl stays loaded.
    PFNEGLMAKECURRENTPROC m_makeCurrent = nullptr;
    PFNEGLSWAPBUFFERSPROC m_swap = nullptr;
    PFNEGLDESTROYCONTEXTPROC m_destroyContext = nullptr;
    PFNEGLDESTROYSURFACEPROC m_destroySurface = nullptr;
    PFNEGLTERMINATEPROC m_terminate = nullptr;
    int m_width = 0, m_height = 0;
    std::string m_description;
};

}  // namespace

// When Open fails, returning null destroys `s`, which frees whatever had been made by then. On
// success the new context is current on the calling thread.
std::unique_ptr<GlSurface> CreateEglOffscreenSurface(int width, int height, std::string* error) {
    auto s = std::make_unique<EglSurface>();
    if (!s->Open(width, height, error)) return nullptr;
    return s;
}

}  // namespace engine::platform
