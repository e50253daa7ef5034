// Frame time: scaled delta (real delta x time scale), unscaled delta and a smoothed delta.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;          // scaled
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;    // an exponential average of the scaled delta
    float timeScale = 1;
    double time = 0;              // scaled seconds since the run began, at this frame's start
    double unscaledTime = 0;      // unscaled seconds since the run began, at this frame's start
    int64_t frameCount = 0;       // the number of this frame, from 0
};

}  // namespace engine
