// Offscreen GLES 3.0 through EGL: Mesa's surfaceless platform (no display server, no GPU device),
// else the default display, with a pbuffer of the asked size. On a machine without a GPU that is
// Mesa's software rasteriser (llvmpipe), so headless screenshots and the tests need no display.
// libEGL is opened at run time, so nothing extra is linked.
#include "engine/platform/headless/offscreen_surface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "engine/platform/keep_loaded_libraries.h"

namespace engine::platform {

namespace {

// Looks up EGL entry points by name in a library opened at run time. The struct doesn't own `lib`:
// EglSurface opens it and closes it.
struct Egl {
    void* lib = nullptr;
    PFNEGLGETPROCADDRESSPROC getProc = nullptr;
    template <class F>
    F Get(const char* name) const {
        // Exported symbols come first; eglGetProcAddress is asked when dlsym finds none, which is
        // how an extension function that the library doesn't export is still reached. While
        // `getProc` is null, dlsym is the one source.
        void* f = dlsym(lib, name);
        if (!f && getProc) f = reinterpret_cast<void*>(getProc(name));
        return reinterpret_cast<F>(f);
    }
};

// Owns the library handle, display, context and pbuffer. Open fills them in that order and may
// stop at any step; the members still at their "none" values then tell the destructor what there
// is to release.
class EglSurface final : public GlSurface {
public:
    ~EglSurface() override {
        // A display is stored only after Open has checked the core functions for null, so the
        // pointers called in this block are set whenever it is entered.
        if (display_ != EGL_NO_DISPLAY) {
            // Unbinding comes first because EGL puts off destroying a context or surface that is
            // still current.
            makeCurrent_(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) destroyContext_(display_, context_);
            if (surface_ != EGL_NO_SURFACE) destroySurface_(display_, surface_);
            terminate_(display_);
        }
        // Last, since the function pointers used above point into this library.
        if (egl_.lib) dlclose(egl_.lib);
    }

    bool Open(int w, int h, std::string* error) {
        // Returns false so that a failing step can report and leave in one statement; `error` may
        // be null.
        auto fail = [&](const std::string& what) {
            if (error) *error = "EGL offscreen: " + what;
            return false;
        };
        egl_.lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!egl_.lib) return fail(std::string("cannot load libEGL.so.1: ") + dlerror());
        // Has to be set before the lookups below, which fall back on it.
        egl_.getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl_.lib, "eglGetProcAddress"));
        auto getDisplay = egl_.Get<PFNEGLGETDISPLAYPROC>("eglGetDisplay");
        auto getPlatformDisplay = egl_.Get<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
        auto initialize = egl_.Get<PFNEGLINITIALIZEPROC>("eglInitialize");
        auto bindApi = egl_.Get<PFNEGLBINDAPIPROC>("eglBindAPI");
        auto chooseConfig = egl_.Get<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
        auto createPbuffer = egl_.Get<PFNEGLCREATEPBUFFERSURFACEPROC>("eglCreatePbufferSurface");
        auto createContext = egl_.Get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
        auto getError = egl_.Get<PFNEGLGETERRORPROC>("eglGetError");
        makeCurrent_ = egl_.Get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
        swap_ = egl_.Get<PFNEGLSWAPBUFFERSPROC>("eglSwapBuffers");
        destroyContext_ = egl_.Get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
        destroySurface_ = egl_.Get<PFNEGLDESTROYSURFACEPROC>("eglDestroySurface");
        terminate_ = egl_.Get<PFNEGLTERMINATEPROC>("eglTerminate");
        // eglGetPlatformDisplayEXT is left out of this check because it is an extension: without
        // it the default display is used.
        if (!getDisplay || !initialize || !bindApi || !chooseConfig || !createPbuffer || !createContext ||
            !makeCurrent_ || !swap_ || !destroyContext_ || !destroySurface_ || !terminate_ || !getError)
            return fail("libEGL lacks a core function");
        // eglGetError also resets the error, so this must run right after the failing call, before
        // another EGL call. Code 0x3001 becomes " (EGL error 0x3001)", 19 characters, which fits
        // the buffer.
        auto code = [&] {
            char buf[32];
            std::snprintf(buf, sizeof buf, " (EGL error 0x%04X)", unsigned(getError()));
            return std::string(buf);
        };

        // Surfaceless needs no display server and no GPU device; the default display may.
        const char* how = "surfaceless";
        display_ = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                       : EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        // A missing extension, no surfaceless display and a failed initialisation all lead to the
        // default display; `how` follows the choice for the messages and the description.
        if (display_ == EGL_NO_DISPLAY || !initialize(display_, &major, &minor)) {
            how = "default display";
            display_ = getDisplay(EGL_DEFAULT_DISPLAY);
            if (display_ == EGL_NO_DISPLAY || !initialize(display_, &major, &minor))
                return fail("no display can be initialised" + code());
        }
        // eglCreateContext makes a context for the API bound on this thread, so this precedes it.
        if (!bindApi(EGL_OPENGL_ES_API)) return fail("eglBindAPI(GLES)" + code());
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_DEPTH_SIZE, 24, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, hence the test of `count`. The sizes asked
        // for are minimums, and the first config in EGL's sort order is taken.
        if (!chooseConfig(display_, configAttribs, &config, 1, &count) || count < 1)
            return fail(std::string("no GLES 3 pbuffer config on the ") + how + code());
        const EGLint surfaceAttribs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        // EGL_LARGEST_PBUFFER isn't requested, so a size that can't be allocated fails here
        // instead of shrinking; `w` and `h` are therefore the true size stored below.
        surface_ = createPbuffer(display_, config, surfaceAttribs);
        if (surface_ == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface" + code());
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = createContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) return fail("eglCreateContext(GLES 3.0)" + code());
        if (!MakeCurrent()) return fail("eglMakeCurrent" + code());
        KeepLoadedLibrariesForLeakCheck();
        width_ = w;
        height_ = h;
        using GetString = const unsigned char* (*)(unsigned);
        // glGetString needs a current context, so the version is read after MakeCurrent. Without
        // it the description ends in "unknown GL" and Open still succeeds.
        auto getString = reinterpret_cast<GetString>(egl_.getProc ? egl_.getProc("glGetString") : nullptr);
        const unsigned char* version = getString ? getString(0x1F02) : nullptr;  // GL_VERSION
        description_ = std::string("EGL ") + how + " pbuffer: " +
                        (version ? reinterpret_cast<const char*>(version) : "unknown GL");
        return true;
    }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // EGL defines a swap on a pbuffer as having no effect; the drawn pixels stay in the buffer.
    void SwapBuffers() override { swap_(display_, surface_); }
    bool MakeCurrent() override { return makeCurrent_(display_, surface_, surface_, context_) == EGL_TRUE; }
    // There is no window to close, so this never asks the caller to stop.
    bool PumpEvents(EventSink&) override { return true; }
    const std::string& Description() const override { return description_; }

private:
    Egl egl_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    PFNEGLMAKECURRENTPROC makeCurrent_ = nullptr;
    PFNEGLSWAPBUFFERSPROC swap_ = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext_ = nullptr;
    PFNEGLDESTROYSURFACEPROC destroySurface_ = nullptr;
    PFNEGLTERMINATEPROC terminate_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string description_;
};

}  // namespace

std::unique_ptr<GlSurface> CreateOffscreenSurface(int width, int height, std::string* error) {
    // Mesa reads this when the display is opened; a caller's own choice of renderer is kept.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // When Open fails, leaving the function destroys the half-opened surface, which releases
    // whatever had been made; `error` then holds the reason.
    auto s = std::make_unique<EglSurface>();
    if (!s->Open(width, height, error)) return nullptr;
    return s;
}

}  // namespace engine::platform
