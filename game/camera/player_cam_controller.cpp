#include "game/camera/player_cam_controller.h"

#include "engine/object/game_object.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage.h"
#include "game/pickups/nitro.h"
#include "tools/extensions/component_extensions.h"

namespace game::camera {

using tools::extensions::ComponentExtensions;

namespace {
constexpr float kNitroFovSeconds = 0.5f;
}  // namespace

void ApplyPreset(const CMCredentialsSO& preset, engine::VirtualCamera& camera) {
    camera.Body().followOffset = preset.FollowOffset();
    // The rotation goes to the camera object's transform, relative to its parent, while the follow
    // offset belongs to the camera's body.
    camera.transform().SetLocalEulerAngles(preset.Rotation());
    camera.SetFieldOfView(preset.FOV());
}

void PlayerCamController::OnCreated() {
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
    _transposer = _virtualCamera ? &_virtualCamera->Body() : nullptr;
    _cmTransitionController = gameObject().GetComponent<CMTransitionController>();
    if (_virtualCamera && _cmCredentialsSo) ApplyPreset(*_cmCredentialsSo, *_virtualCamera);
}

void PlayerCamController::OnStart() {
    subscriptions_.Add<&PlayerCamController::DriftTrigger_OnDriftingCameraAngle>(DriftTrigger::OnDriftingCameraAngle, this);
    subscriptions_.Add<&PlayerCamController::NOS_OnNOSCollection>(NOS::OnNOSCollection, this);
    subscriptions_.Add<&PlayerCamController::Garage_OnGarageCameraAngle>(Garage::OnGarageCameraAngle, this);
}

// The event gives duration before fov and the routine takes fov first; both are floats, so a
// swapped call would still compile.
void PlayerCamController::NOS_OnNOSCollection(float duration, float fov, float) {
    if (!ComponentExtensions::IsNotNull(_cmTransitionController, "CMTransitionController", &transform())) return;
    engine::StartRoutine(*this, NOSEffectRoutine(fov, duration));
}

// Boosts that overlap share the one field-of-view channel: each returns to the field of view of
// its own pickup, so the boost that ends last decides where the lens ends.
engine::Routine PlayerCamController::NOSEffectRoutine(float fov, float duration) {
    engine::VirtualCamera* cam = _virtualCamera.Get();
    if (!cam) co_return;
    const float initialFov = cam->FieldOfView();
    _cmTransitionController->ChangeFOV(fov, kNitroFovSeconds);
    // The wait includes the widening: a 3 s boost reaches its full width at 0.5 s, starts back at
    // 3 s and arrives at 3.5 s.
    co_await engine::WaitSeconds(duration);
    // The transition controller may have been destroyed during the wait, so it is fetched again
    // before use.
    if (CMTransitionController* c = _cmTransitionController.Get()) c->ChangeFOV(initialFov, kNitroFovSeconds);
}

void PlayerCamController::DriftTrigger_OnDriftingCameraAngle(engine::Vec3 followOffset, float duration) {
    if (!ComponentExtensions::IsNotNull(_cmTransitionController, "CMTransitionController", &transform())) return;
    _cmTransitionController->ChangeFollowOffset(followOffset, duration);
    // At once: the model turns away at once, and on a narrow screen a car turning side-on close to
    // the camera fills the width.
    _cmTransitionController->ChangeAimOffset(_driftAimOffset, 0);
}

// The garage's door opens under its lintel: the camera comes down to follow the car in below both.
void PlayerCamController::Garage_OnGarageCameraAngle(engine::Vec3 followOffset, float duration) {
    if (!ComponentExtensions::IsNotNull(_cmTransitionController, "CMTransitionController", &transform())) return;
    _cmTransitionController->ChangeFollowOffset(followOffset, duration);
}

TUNERUN_COMPONENT(PlayerCamController, "PlayerCamController");

}  // namespace game::camera
