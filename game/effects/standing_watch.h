// StandingWatch: tells a car effect whether the car carrying it stands. Fed the effect's own world
// position once a frame, it says the car stands once it has moved slower than a walking pace for
// a few frames running (so a single slow frame does not blink the effect off), and that it moves
// again from the first frame it goes faster. A frame of no game time (a pause) changes nothing.
#pragma once

#include "engine/core/math.h"

namespace game {

class StandingWatch {
public:
    // Below this the car counts as standing, metres a second.
    static constexpr float STANDING_SPEED = 0.5f;
    // How long it must stay that slow, seconds.
    static constexpr float STANDING_SECONDS = 0.1f;

    // The position this frame, and the frame's game time. Returns Standing().
    bool Step(const engine::Vec3& position, float dt) {
        if (!hasPosition_) {
            hasPosition_ = true;
            last_ = position;
            return standing_;
        }
        if (dt <= 0) return standing_;
        const float speed = glm::length(position - last_) / dt;
        last_ = position;
        if (speed >= STANDING_SPEED) {
            slowFor_ = 0;
            standing_ = false;
        } else if ((slowFor_ += dt) >= STANDING_SECONDS) {
            standing_ = true;
        }
        return standing_;
    }
    bool Standing() const { return standing_; }
    // Counts as moving again until it has stood a while from now on: a car about to drive off
    // (at the level's start) is not standing yet.
    void Restart() {
        standing_ = false;
        slowFor_ = 0;
    }

private:
    engine::Vec3 last_{0, 0, 0};
    float slowFor_ = 0;
    bool hasPosition_ = false;
    bool standing_ = false;
};

}  // namespace game
