// IGate: what every gate does when the car drives into it. CarCollision finds the gate on the
// collider it touched (by this interface) and calls it, once per pass.
#pragma once

namespace game::gates {

class IGate {
public:
    virtual ~IGate() = default;
    // The gate tells the car what changes (by its static event); parts and decal gates then
    // remove themselves, the paint gate stays.
    virtual void PerformGateOperation() = 0;
};

}  // namespace game::gates
