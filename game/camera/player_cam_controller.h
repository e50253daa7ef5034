// PlayerCamController: the player camera, which follows the car through the run and the drift
// finale. At creation it gives its virtual camera the preset's follow offset, rotation and field
// of view; a nitro boost widens the field of view to the pickup's value for the boost (0.5 s
// out, 0.5 s back to what it was at the pickup), the drift zone swings the camera to the
// finale's follow offset (and turns it to look at the car, not ahead of it), and the garage
// brings it down to ride in under its door. The smooth
// changes are its CMTransitionController's.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "game/camera/camera_preset.h"
#include "game/camera/camera_transition.h"

namespace game::camera {

class PlayerCamController : public engine::Component {
public:
    PlayerCamController() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<PlayerCamController>& t) {
        t.Field("_cmCredentialsSo", &PlayerCamController::_cmCredentialsSo)
            .Field("_driftAimOffset", &PlayerCamController::_driftAimOffset);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void NOS_OnNOSCollection(float duration, float fov, float speedLineIncrement);
    engine::Routine NOSEffectRoutine(float fov, float duration);
    void DriftTrigger_OnDriftingCameraAngle(engine::Vec3 followOffset, float duration);
    void Garage_OnGarageCameraAngle(engine::Vec3 followOffset, float duration);

    const CMCredentialsSO* _cmCredentialsSo = nullptr;
    // Where the camera looks once the car drifts, in the car model's space: at the car itself,
    // not ahead of it, which would swing round with the model and off a narrow screen.
    engine::Vec3 _driftAimOffset{0, 0.9f, 0};
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::FollowOffsetBody* _transposer = nullptr;  // inside _virtualCamera
    engine::Ref<CMTransitionController> _cmTransitionController;

    engine::Subscriptions subscriptions_;
};

// Gives a camera object's virtual camera a preset: follow offset, local rotation, field of view.
void ApplyPreset(const CMCredentialsSO& preset, engine::VirtualCamera& camera);

}  // namespace game::camera
