// IGate: what every gate does when the car drives into it. CarCollision finds the gate on the
// collider it touched (by this interface) and calls it, once per pass; of two gates side by side
// that the car straddles about evenly, it makes the one worth less act (PriceChange).
#pragma once

namespace game::gates {

class IGate {
public:
    virtual ~IGate() = default;
    // The gate tells the car what changes (by its static event); parts and decal gates then
    // remove themselves, the paint gate stays.
    virtual void PerformGateOperation() = 0;
    // The change to the car's price the gate makes (negative for a bad parts gate, 0 for paint).
    virtual float PriceChange() const = 0;
};

}  // namespace game::gates
