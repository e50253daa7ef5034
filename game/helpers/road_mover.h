// RoadMover: what the player's path follower and the opponent's share. It listens to the road's
// edits (an edited road puts the distance at the mover's nearest point of it, so the car does not
// jump along the road), and it carries an object a step along the road, placing it at the road's
// point and heading at the new distance. The speed ramps stay with the followers: the player's
// car can slow down to a lowered top speed, the opponent only ever speeds up.
#pragma once

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/path/road_path.h"

namespace game::controllers {

class RoadMover {
public:
    RoadMover() = default;
    RoadMover(const RoadMover&) = delete;
    RoadMover& operator=(const RoadMover&) = delete;
    ~RoadMover() { Detach(); }

    // At the follower's first frame: the reference check of the road (reported with the
    // follower's object as holder), then listening to its edits. `distance` is the follower's
    // distance along the road; it must live as long as this mover.
    void Attach(const engine::Ref<engine::RoadPath>& path, engine::Component& follower, float& distance);
    // Stops listening (when the follower goes; the road may have gone first).
    void Detach();

    // distance += speed × dt, then the follower's object at the road's point and heading there.
    void Travel(engine::RoadPath& path, float speed, float dt, engine::EndOfPathMode mode);

private:
    engine::Ref<engine::RoadPath> path_;
    engine::Component* follower_ = nullptr;
    float* distance_ = nullptr;
    int listener_ = -1;
};

}  // namespace game::controllers
