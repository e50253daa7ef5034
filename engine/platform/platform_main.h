// The platform that draws: the desktop window, or an offscreen surface for headless runs that
// ask for screenshots. Implemented by the SDL backend (and by the browser's for the web).
#pragma once

namespace engine {
class GameRun;
int RunWithPlatform(GameRun& run);
}  // namespace engine
