// The desktop window: an SDL2 window with a GLES 3.0 context, the GlSurface (gl_surface.h) the
// desktop loop (sdl_main.cpp) draws on, and its event pump. Kept free of SDL headers, so that the
// backend's other files need not include them.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/gl_surface.h"

namespace engine::platform {

struct WindowOptions {
    std::string title = "tunerun";
    int width = 720;  // portrait by default; scaled down to fit the display if too tall
    int height = 1280;
    bool resizable = true;
    bool vsync = true;
    // Samples a pixel of the renderer's smoothing buffer once the first frame is shown (0: none;
    // dropped where the GL cannot); the window's own drawable is single-sampled.
    int msaaSamples = 4;
};

// A window, its context current. Null with the reason in `error` when there is no display or no
// GLES 3.0 context can be made.
std::unique_ptr<GlSurface> CreateWindowSurface(const WindowOptions& options, std::string* error);

class SdlSurface final : public GlSurface {
public:
    ~SdlSurface() override;
    static std::unique_ptr<SdlSurface> Create(const WindowOptions& options, std::string* error);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SwapBuffers() override;
    bool MakeCurrent() override;
    bool PumpEvents(EventSink& sink) override;
    bool Paused() const override { return paused_; }
    bool Lost(std::string* what) const override;
    const std::string& Description() const override { return description_; }

private:
    SdlSurface() = default;
    void UpdateSize();
    void SetPaused(EventSink& sink);

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;  // in window units, for mouse scaling
    bool paused_ = false;
    bool focusLost_ = false, hidden_ = false, minimized_ = false;
    bool quit_ = false;
    bool guarded_ = false;  // an X window watched by x11_window_guard
    bool lost_ = false;
    std::string lostReason_;
    std::string description_;
};

}  // namespace engine::platform
