/*
 * Moves a virtual camera's follow offset, field of view and aim offset, and its object's local
 * rotation, linearly to new values over time. A Change call records the current value, the target
 * and the duration and raises that channel's flag; OnUpdate then advances the raised channels
 * through StepChannel. Channels run independently, and a new call on a running one restarts it
 * from where it stands.
 */
#include "game/camera/camera_transition.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace game::camera {

namespace {
// How far through a channel is: 0 on its first frame, growing with game time. Only called while
// time remains, so a zero total never divides.
float Progress(float remaining, float total) { return std::clamp(1.0f - remaining / total, 0.0f, 1.0f); }

// One frame of a running channel: the value to apply, from `from` towards `to` while time
// remains (counting `remaining` down), and `to` itself once it has run out, which also stops
// the channel.
template <class T>
T StepChannel(const T& from, const T& to, float total, float& remaining, bool& running, float dt) {
    // Tested before counting down, so the exact target is applied one call after the time is used
    // up. With a total of 1 and a dt of 0.25 the calls give 0, 0.25, 0.5 and 0.75 of the way, and
    // the fifth gives `to`. A duration of zero or less reaches the target on the first call.
    if (remaining <= 0) {
        running = false;
        return to;
    }
    const T value = from + (to - from) * Progress(remaining, total);
    remaining -= dt;
    return value;
}
}  // namespace

void CMTransitionController::OnCreated() {
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
    // This points into the camera's own body, so it may be used only while the camera is alive.
    _transposer = _virtualCamera ? &_virtualCamera->Body() : nullptr;
}

void CMTransitionController::ChangeFollowOffset(const engine::Vec3& targetFollowOffset, float transitionDuration) {
    if (!_transposer || !_virtualCamera) return;
    _initialFollowOffset = _transposer->followOffset;
    _targetFollowOffset = targetFollowOffset;
    _totalFollowOffsetTransitionDuration = transitionDuration;
    _currentFollowOffsetTransitionDuration = transitionDuration;
    _canUpdateFollowOffset = true;
}

// Needs no camera, since it turns the object's transform. The angles are blended as plain numbers:
// from 350 to 10 degrees goes back through 180, not across 0.
void CMTransitionController::ChangeRotation(const engine::Vec3& targetRotation, float transitionDuration) {
    _initialRotation = transform().LocalEulerAngles();
    _targetRotation = targetRotation;
    _totalRotationTransitionDuration = transitionDuration;
    _currentRotationTransitionDuration = transitionDuration;
    _canUpdateRotation = true;
}

void CMTransitionController::ChangeFOV(float targetFOV, float transitionDuration) {
    engine::VirtualCamera* cam = _virtualCamera.Get();
    if (!cam) return;
    _initialFOV = cam->FieldOfView();
    _targetFOV = targetFOV;
    _totalFOVTransitionDuration = transitionDuration;
    _currentFOVTransitionDuration = transitionDuration;
    _canUpdateFOV = true;
}

void CMTransitionController::ChangeAimOffset(const engine::Vec3& targetAimOffset, float transitionDuration) {
    engine::VirtualCamera* cam = _virtualCamera.Get();
    if (!cam) return;
    aimOffsetFrom_ = cam->AimOffset();
    aimOffsetTo_ = targetAimOffset;
    aimOffsetTotal_ = transitionDuration;
    aimOffsetLeft_ = transitionDuration;
    isChangingAimOffset_ = true;
}

void CMTransitionController::OnUpdate() {
    if (!_canUpdateFollowOffset && !_canUpdateRotation && !_canUpdateFOV && !isChangingAimOffset_) return;
    const float dt = runtime().GetTime().deltaTime;
    engine::VirtualCamera* cam = _virtualCamera.Get();

    if (_canUpdateFollowOffset) {
        const engine::Vec3 value =
            StepChannel(_initialFollowOffset, _targetFollowOffset, _totalFollowOffsetTransitionDuration,
                        _currentFollowOffsetTransitionDuration, _canUpdateFollowOffset, dt);
        // If the camera has gone, the channel still counts down and stops; only the write is
        // skipped.
        if (cam) _transposer->followOffset = value;
    }
    if (_canUpdateRotation) {
        transform().SetLocalEulerAngles(StepChannel(_initialRotation, _targetRotation, _totalRotationTransitionDuration,
                                                    _currentRotationTransitionDuration, _canUpdateRotation, dt));
    }
    if (_canUpdateFOV) {
        const float value = StepChannel(_initialFOV, _targetFOV, _totalFOVTransitionDuration,
                                        _currentFOVTransitionDuration, _canUpdateFOV, dt);
        if (cam) cam->SetFieldOfView(value);
    }
    if (isChangingAimOffset_) {
        const engine::Vec3 value =
            StepChannel(aimOffsetFrom_, aimOffsetTo_, aimOffsetTotal_, aimOffsetLeft_, isChangingAimOffset_, dt);
        if (cam) cam->SetAimOffset(value);
    }
}

TUNERUN_COMPONENT(CMTransitionController, "CMTransitionController");

}  // namespace game::camera
