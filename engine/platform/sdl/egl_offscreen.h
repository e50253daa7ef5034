// The EGL fallback for offscreen surfaces (see egl_offscreen.cpp). CreateOffscreenSurface uses it
// when SDL cannot make the context.
#pragma once

#include "engine/platform/sdl/gl_context.h"

namespace engine::platform {

std::unique_ptr<GlSurface> CreateEglOffscreenSurface(int width, int height, std::string* error);

// In builds under the sanitizers, keeps every library loaded so far until the process ends (see
// egl_offscreen.cpp); elsewhere it does nothing. Called once a GL context is made.
void KeepLoadedLibrariesForLeakCheck();

}  // namespace engine::platform
