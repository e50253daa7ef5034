// The SDL2 implementation of GlSurface (gl_context.h): a window, or an offscreen pbuffer through
// SDL's offscreen driver. Kept free of SDL headers so that apps can name the type.
#pragma once

#include "engine/platform/sdl/gl_context.h"

namespace engine::platform {

class SdlSurface final : public GlSurface {
public:
    ~SdlSurface() override;
    static std::unique_ptr<SdlSurface> Create(const WindowOptions& options, bool offscreen, std::string* error);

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
    bool offscreen_ = false;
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
