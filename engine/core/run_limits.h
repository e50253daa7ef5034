// The bounds of a run, shared by the command line and by the recordings that replay one, so that
// a recording cannot ask for what the command line refuses (frames of 1e-300 s that never end).
// Headless runs step as fast as they can, but a day of game time, ten million frames (nearly two
// days at 60 a second) and frames of a tenth of a millisecond are far beyond any level and test.
#pragma once

namespace engine::run_limits {

inline constexpr double kMinFrameDelta = 0.0001;  // seconds
inline constexpr double kMaxFrameDelta = 1;
inline constexpr double kMaxSeconds = 86400;
inline constexpr long long kMaxFrames = 10000000;
inline constexpr int kMinScreenSide = 16;  // pixels
inline constexpr int kMaxScreenSide = 8192;

}  // namespace engine::run_limits
