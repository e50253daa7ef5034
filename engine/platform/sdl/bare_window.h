#pragma once
// The least a desktop program can do to show a first frame in the game's kind of window: an SDL2
// window of the given size with the game's GL attributes (gl_attributes.h) and GL-through-EGL
// choice, cleared once and swapped. It deliberately is not the engine's window: it is what that
// window could at best be, and bench/startup/startup_floor.cpp times it against the game.
//
// Not part of the game: the build leaves this file out of the platform library.

namespace engine::platform {

// Opens the window, marks "window open" and "first frame drawn" on the start-up clock, closes it
// again. Returns 0, or 1 with the reason on stderr when there is no such window.
int ShowBareFirstFrame(int width, int height, int samples);

}  // namespace engine::platform
