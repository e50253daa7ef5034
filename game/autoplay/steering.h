// The built-in player's steering (--autoplay). While the car drives it keeps a finger on the
// screen and drags it sideways, as a player would, so the car goes through the good gate of each
// pair and the decal gates, picks up the cash and nitro on the way and keeps clear of bad gates.
//
// It looks ahead along the road: every gate and pickup of the level is put once at its distance
// along the road and its sideways offset; each frame the nearest wanted one that the car can
// still reach at its speed becomes the target, unless taking it would cost the gate after it.
// The finger is fed between frames like a platform backend's touches, and the car's own touch
// steering turns the finger's movement into the car's sideways place.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "game/autoplay/autoplay_goal.h"
#include "engine/object/liveness.h"
#include "engine/object/object.h"

namespace engine {
class GameObject;
class Runtime;
class RoadPath;
}  // namespace engine

namespace game::controllers {
class PathFollowController;
class RunnerController;
}  // namespace game::controllers

namespace game::autoplay {

class Steering {
public:
    // Called before every frame; `now` is the unscaled time at its start.
    void Step(engine::Runtime& rt, double now);

    // How fast the autoplayed car moves sideways at most, in metres per second: about what a
    // quick thumb gives, and enough to change lanes between two rows of gates.
    static constexpr float kSideSpeed = 9.0f;
    // How far ahead along the road it looks, in metres.
    static constexpr float kLookAhead = 40.0f;

    struct Item {
        Goal goal;
        engine::Ref<engine::GameObject> object;
        float distance;  // along the road
        float offset;    // sideways, + to the right of the driving direction
    };

private:
    bool FindCar(engine::Runtime& rt);
    void CollectItems(engine::Runtime& rt);
    // The sideways place to head for now, from the car at `distance` and `offset`.
    float ChooseTarget(float distance, float offset, float speed) const;
    void Lift(engine::Runtime& rt);

    engine::Ref<controllers::PathFollowController> follower_;
    engine::Ref<controllers::RunnerController> runner_;
    engine::Ref<engine::RoadPath> road_;
    std::vector<Item> items_;
    bool down_ = false;
    engine::Vec2 finger_{0, 0};
};

}  // namespace game::autoplay
