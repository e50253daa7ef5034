/*
 * Runs once straight through SDL: video up, GL attributes, window and context, one clear and one
 * swap, then teardown from the context outward. The two marks on the start-up clock divide that
 * path into opening the window and drawing in it, so moving a step across a mark changes what is
 * timed.
 */
#include "engine/platform/sdl/bare_window.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "engine/core/startup_clock.h"
#include "engine/platform/sdl/gl_attributes.h"

namespace engine::platform {
namespace {
constexpr unsigned kColorBufferBit = 0x4000;  // GL_COLOR_BUFFER_BIT
using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
}  // namespace

int ShowBareFirstFrame(int width, int height, int samples) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "startup_floor: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SetGameGlAttributes(samples);
    SDL_Window* window = SDL_CreateWindow("startup_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    // No window leaves the context null too, so the one test below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "startup_floor: no GLES 3.0 window: %s\n", SDL_GetError());
        return 1;
    }
    startup::Mark("window open");
    SDL_GL_SetSwapInterval(1);
    // Looked up once the context exists and is current.
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    SDL_PumpEvents();
    clearColor(0.08f, 0.09f, 0.14f, 1);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    startup::Mark("first frame drawn");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace engine::platform
