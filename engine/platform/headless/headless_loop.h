// The headless platform: steps the run as fast as it can, without waiting for the wall clock.
#pragma once

namespace engine {
class GameRun;
// Runs until a stop condition of the command line is met; returns the exit status.
int RunHeadless(GameRun& run);
}  // namespace engine
