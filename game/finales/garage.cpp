#include "game/finales/garage.h"

#include "game/finales/garage_line_trigger.h"

namespace game {

const int Garage::Open = engine::Animator::StringToHash("Open");

void Garage::OnStart() {
    subscriptions_.Add<&Garage::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
}

void Garage::GarageLine_OnGarageLineCross() {
    OpenDoor();
    if (OnGarageCameraAngle.HasSubscribers()) OnGarageCameraAngle.Raise(_cameraFollowOffset, _cameraTransitionDuration);
}

void Garage::OpenDoor() {
    // The animator is authored with the garage; a garage without one has no door to open.
    if (engine::Animator* a = _animator.Get()) a->SetTrigger(Open);
}

void Garage::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_cameraTransitionDuration < 0 || _cameraTransitionDuration > 10)
        ctx.Error(where + "._cameraTransitionDuration", "the camera's move takes 0 to 10 seconds");
}

TUNERUN_COMPONENT(Garage, "Garage");

}  // namespace game
