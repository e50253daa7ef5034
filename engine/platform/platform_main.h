// What each platform backend provides to the executable.
//   PlatformStart: runs `body` once the platform is ready. The desktop runs it at once and
//     returns its exit status; the browser first reads the saved data back from its storage
//     and returns 0 at once, while the page goes on.
//   RunWithPlatform: the frame loop that draws (a window, an offscreen surface for headless
//     screenshots, or the browser's canvas).
#pragma once

#include <functional>

namespace engine {
class GameRun;
struct RunOptions;
int PlatformStart(RunOptions& options, std::function<int()> body);
int RunWithPlatform(GameRun& run);
}  // namespace engine
