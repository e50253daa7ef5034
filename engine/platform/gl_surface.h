// GL surfaces: a window (sdl/sdl_window.h) or an offscreen buffer (headless/offscreen_surface.h)
// with a current OpenGL ES 3.0 context, for the renderer to draw into. The same loop drives
// either: pump events, draw, swap. Nothing here exposes SDL or EGL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/input/input.h"

namespace engine::platform {

using engine::PointerPhase;

// What the event pump reports. Positions are pixels of the drawable, origin bottom-left, +Y up.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnTouch(int64_t finger, PointerPhase phase, float x, float y) {}
    // `button`: 0 left, 1 right, 2 middle. Touches are not repeated here.
    virtual void OnMouseButton(int button, bool down, float x, float y) {}
    virtual void OnMouseMove(float x, float y) {}
    // The keys the game knows (engine::Key); others and auto-repeats are dropped.
    virtual void OnKey(Key key, bool down) {}
    virtual void OnResize(int width, int height) {}
    // True when the window loses focus, is hidden or minimised; false when it is back.
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
};

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Size of the drawable in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SwapBuffers() = 0;
    virtual bool MakeCurrent() = 0;
    // Delivers pending events; false once the user asked to quit. Offscreen surfaces have none.
    virtual bool PumpEvents(EventSink& sink) = 0;
    virtual bool Paused() const { return false; }
    // True once the window was taken away from outside (destroyed by another program, its
    // display connection lost), with what happened; PumpEvents then reports the end.
    virtual bool Lost(std::string* what) const { return false; }
    // How the context was made and what runs it, e.g. "EGL surfaceless pbuffer: OpenGL ES 3.2
    // Mesa 22.3.6".
    virtual const std::string& Description() const = 0;
};

}  // namespace engine::platform
