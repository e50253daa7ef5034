// The floor of the game's start-up: the least a desktop program can do to show a first frame in
// the game's kind of window. It opens an SDL2 window of the game's size with a GLES 3.0 context
// of the game's attributes and GL-through-EGL choice (engine/platform/sdl/sdl_window.cpp), clears
// it once, swaps, and reports the time from the process's start in tunerun's own `--startup-time`
// words, measured by the same clock (engine/core/startup_clock.cpp). bench/startup-time runs it
// alternately with the game.
//
// It deliberately is not the engine's platform layer: it is what that layer could at best be.
//
//   startup_floor [--size WxH] [--msaa N]
//     --msaa N: a multisampled window of N samples a pixel, as the game's window once was (on a
//               software renderer it doubles the floor)
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/startup_clock.h"

namespace {
constexpr unsigned kColorBufferBit = 0x4000;  // GL_COLOR_BUFFER_BIT
using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
}  // namespace

int main(int argc, char** argv) {
    engine::startup::Mark("into main");
    int width = 720, height = 1280;
    int msaa = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                std::fprintf(stderr, "startup_floor: --size wants WxH\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--msaa") == 0 && i + 1 < argc) {
            msaa = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: startup_floor [--size WxH] [--msaa N]\n");
            return 2;
        }
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "startup_floor: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (msaa > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa);
    }
    SDL_Window* window = SDL_CreateWindow("startup_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "startup_floor: no GLES 3.0 window: %s\n", SDL_GetError());
        return 1;
    }
    engine::startup::Mark("window open");
    SDL_GL_SetSwapInterval(1);
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    SDL_PumpEvents();
    clearColor(0.08f, 0.09f, 0.14f, 1);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    engine::startup::Mark("first frame drawn");
    std::fprintf(stderr, "startup_floor: start-up: %s\n", engine::startup::Report().c_str());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
