// The one place that includes the GL headers. OpenGL ES 3.0 only: natively Mesa's GLES through
// libGLESv2, on the web emscripten's WebGL2 mapping of the same header. Only engine/render/*.cpp
// include this file; nothing public of the renderer exposes GL types.
#pragma once

#include <GLES3/gl3.h>
