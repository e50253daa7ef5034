// The SDL2 implementation of GlSurface (gl_context.h): a window, or an offscreen pbuffer through
// SDL's offscreen driver. Kept free of SDL headers so that apps can name the type.
#pragma once

#include "engine/platform/sdl/gl_context.h"

namespace engine::platform {

class SdlSurface final : public GlSurface {
public:
    ~SdlSurface() override;
    static std::unique_ptr<SdlSurface> Create(const WindowOptions& options, bool offscreen, std::string* error);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SwapBuffers() override;
    bool MakeCurrent() override;
    bool PumpEvents(EventSink& sink) override;
    bool Paused() const override { return m_paused; }
    const std::string& Description() const override { return m_description; }

private:
    SdlSurface() = default;
    void UpdateSize();
    void SetPaused(EventSink& sink);

    void* m_window = nullptr;   // SDL_Window*
    void* m_context = nullptr;  // SDL_GLContext
    bool m_offscreen = false;
    int m_width = 0, m_height = 0;
    int m_windowWidth = 0, m_windowHeight = 0;  // in window units, for mouse scaling
    bool m_paused = false;
    bool m_focusLost = false, m_hidden = false, m_minimized = false;
    bool m_quit = false;
    std::string m_description;
};

}  // namespace engine::platform
