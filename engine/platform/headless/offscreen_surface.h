// An offscreen surface: a GL ES 3.0 context on a pbuffer of the asked size, through EGL (Mesa's
// software rasteriser where there is no GPU). Headless runs draw their screenshots on it, and the
// tests and benchmarks that read pixels back draw on it too.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/gl_surface.h"

namespace engine::platform {

// An offscreen drawable of width x height pixels, its context current. Null with the reason in
// `error` if no GLES 3.0 context can be made.
std::unique_ptr<GlSurface> CreateOffscreenSurface(int width, int height, std::string* error);

}  // namespace engine::platform
