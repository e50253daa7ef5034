#include "game/gates/car_collision.h"

#include "engine/object/game_object.h"
#include "game/gates/i_gate.h"
#include "game/helpers/const_utils.h"

namespace game {

void CarCollision::OnCreated() { _collider = gameObject().GetComponent<engine::Collider>(); }

void CarCollision::OnTriggerEntered(engine::Collider& other) {
    if (!other.gameObject().CompareTag(helpers::ConstUtils::GATE_TAG)) return;
    gates::IGate* gate = other.gameObject().GetComponent<gates::IGate>();
    if (!gate) return;
    // Off first: the gate's subscribers run inside PerformGateOperation, and nothing they do may
    // let a second gate in during this pass.
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    engine::StartRoutine(*this, ToggleCollider());
    gate->PerformGateOperation();
}

engine::Routine CarCollision::ToggleCollider() {
    co_await engine::WaitSeconds(COLLIDER_PAUSE);
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(true);
}

TUNERUN_COMPONENT(CarCollision, "CarCollision");

}  // namespace game
