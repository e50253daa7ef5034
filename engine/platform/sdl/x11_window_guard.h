// Keeps a game window that the X server takes away from ending the program mid-frame. Xlib's
// default handlers call exit() from inside whatever call met the error: a window destroyed by
// another client (xdotool windowclose) fails the next buffer swap, a client killed at the server
// (xkill, xdotool windowkill) loses the whole connection. exit() there runs the program's static
// destructors under a live game, which then frees what the statics already freed. With the guard
// the errors that follow the loss are swallowed and the loss is reported, so the frame loop stops
// and the run ends in its normal order. Kept apart from sdl_window.cpp because Xlib's macros
// (None, Bool, Status) would clash with the engine's names.
#pragma once

#include <string>

namespace engine::platform {

// Watches `sdlWindow` (an SDL_Window*) when it lives on an X display; does nothing otherwise.
void GuardX11Window(void* sdlWindow);
// Lets go of the window (before it is destroyed); errors go to the handlers that were there.
void UnguardX11Window();
// Feeds an SDL system window-manager message (SDL_SysWMmsg*): a DestroyNotify of the guarded
// window marks it lost (a hidden window draws nothing, so no failing swap may come to tell).
void NoteX11Message(const void* sdlSysWmMessage);
// True once the guarded window was destroyed or its connection lost, with what happened.
bool X11WindowLost(std::string* what);

}  // namespace engine::platform
