#include "game/finales/garage.h"

#include "game/finales/garage_line_trigger.h"

namespace game {

const int Garage::Open = engine::Animator::StringToHash("Open");

void Garage::OnStart() {
    subscriptions_.Add<&Garage::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
}

void Garage::OpenDoor() {
    // The animator is authored with the garage; a garage without one has no door to open.
    if (engine::Animator* a = _animator.Get()) a->SetTrigger(Open);
}

TUNERUN_COMPONENT(Garage, "Garage");

}  // namespace game
