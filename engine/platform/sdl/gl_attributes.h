#pragma once
// The GL the game's window asks SDL for, in one place: the game's window and the bare window of
// the start-up floor (bare_window.h) must ask for the same, or the floor measures another thing.

namespace engine::platform {

// A GLES 3.0 context with 8-bit colour and alpha, a 24-bit depth buffer and double buffering;
// `samples` > 0 makes the drawable itself multisampled. Call before the window is created.
void SetGameGlAttributes(int samples);

}  // namespace engine::platform
