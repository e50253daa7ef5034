// The game's built-in player (--autoplay): it taps the start screen and the complete screen's
// button once each has been on screen for a moment, as a player would, steers the car through
// the gates and pickups (steering.h) and plays the finales (finales_autoplay.h). It feeds the
// pointer and the steering finger between frames, like a platform backend.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/object/liveness.h"
#include "game/autoplay/finales_autoplay.h"
#include "game/autoplay/steering.h"

namespace engine {
class Runtime;
class UIButton;
}

namespace game::autoplay {

class Autoplay {
public:
    // Called before every frame with the unscaled time at its start.
    void operator()(engine::Runtime& rt, double now);

    // How long a button has been on screen before it is tapped.
    static constexpr double kReactionSeconds = 0.5;

private:
    static engine::UIButton* FindButton(engine::Runtime& rt);

    FinalesAutoplay finales_;
    Steering steering_;

    bool pressed_ = false;
    engine::Vec2 at_{0, 0};
    engine::ObjectId seen_{};
    double seenSince_ = 0;
};

}  // namespace game::autoplay
