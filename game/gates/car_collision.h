// CarCollision: the car's side of a gate contact. When the car's trigger volume meets an object
// tagged "Gate" that carries a gate, it switches the car's collider off for 0.3 s of game time
// and makes the gate act. While the collider is off the car touches nothing, so one pass through
// a gate acts once and, of two gates side by side, only the first one reached acts.
//
// It sits on the object that carries the car's collider (the steering object, which moves
// sideways with the car) and finds that collider at creation. Note that the pause also covers
// cash and nitro met in those 0.3 s: the same collider is the car's only contact volume.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "engine/routine/routine.h"

namespace game {

class CarCollision : public engine::Component {
public:
    // How long the car's collider stays off after a gate.
    static constexpr float COLLIDER_PAUSE = 0.3f;

    static void Describe(engine::TypeBuilder<CarCollision>&) {}

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    engine::Routine ToggleCollider();

    engine::Ref<engine::Collider> _collider;
};

}  // namespace game
