// The platform contract: what a backend of engine/platform does for the game, and the entry
// points the executable calls. Three backends fill it: sdl/ (a desktop window), web/ (a page's
// canvas in the browser) and headless/ (no window: the simulation alone, or an offscreen surface
// for screenshots). Each backend's main file opens with a ticked copy of the duty list below,
// saying how it fills each one or why it leaves it out.
//
// The duties of a backend:
//   [surface]   a GL ES 3.0 context to draw into, its size in pixels, and its resizes, handed to
//               the one FrameLoop (engine/app/frame_loop.h) that steps every platform's frames;
//               the first picture is the launch screen (FrameLoop::DrawLaunchFrame), then
//               FrameLoop::AfterFirstPicture, then a FrameLoop::Frame per frame.
//   [events]    touches (with their finger), the mouse's left button and moves, and the game's
//               keys (engine::Key), in pixels from the bottom-left, to the FrameLoop.
//   [clock]     when a frame is due and how long it was (FrameClock), or the fixed --dt.
//   [sound]     a device that pulls the AudioService's mix; without one, a single line on
//               standard error and AudioService::NoDevice, and the game plays on silently.
//   [vibration] the HapticsService's impacts, where the device can buzz.
//   [storage]   the settings store's file kept where the next launch finds it (the data folder;
//               in the browser, its persistent storage synced after writes).
//   [pause]     while the game cannot be seen (hidden, minimised, unfocused) it does not advance,
//               and the time away does not count.
//   [quit]      how a run ends: a window's close or the game's own quit, or the page closing
//               (the browser offers no quit: Runtime::SetCanQuit(false)); a surface taken away
//               from outside ends the run with exit status 1.
//   [startup]   --startup-time: the steps to the first picture, on standard error (the browser's
//               console).
#pragma once

#include <functional>

namespace engine {
class GameRun;
struct RunOptions;

// Runs `body` once the platform is ready. The desktop and headless runs call it at once and
// return its exit status; the browser first reads the saved data back from its storage and
// returns 0 at once, while the page goes on.
int PlatformStart(RunOptions& options, std::function<int()> body);

// The interactive loop: a desktop window, or the browser's canvas (which does not return: the
// page's frame callback takes over). Returns the run's exit status.
int RunWithPlatform(GameRun& run);

// A --headless run (headless/headless_main.cpp): steps as fast as it can without waiting for the
// wall clock, until a stop condition of the command line; one that saves screenshots draws on
// RunOffscreen's surface. Returns the exit status.
int RunHeadless(GameRun& run);

// A headless run that saves screenshots: an offscreen surface of the run's size, drawn only in
// the frames it saves (headless/offscreen_main.cpp; in the browser, the page's canvas).
int RunOffscreen(GameRun& run);

}  // namespace engine
