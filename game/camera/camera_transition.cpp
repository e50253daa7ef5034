#include "game/camera/camera_transition.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace game::camera {

namespace {
// How far through a channel is: 0 on its first frame, growing with game time. Only called while
// time remains, so a zero total never divides.
float Progress(float remaining, float total) { return std::clamp(1.0f - remaining / total, 0.0f, 1.0f); }
}  // namespace

void CMTransitionController::OnCreated() {
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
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
        engine::Vec3 value = _targetFollowOffset;
        if (_currentFollowOffsetTransitionDuration > 0) {
            const float t = Progress(_currentFollowOffsetTransitionDuration, _totalFollowOffsetTransitionDuration);
            value = _initialFollowOffset + (_targetFollowOffset - _initialFollowOffset) * t;
            _currentFollowOffsetTransitionDuration -= dt;
        } else {
            _canUpdateFollowOffset = false;
        }
        if (cam) _transposer->followOffset = value;
    }
    if (_canUpdateRotation) {
        engine::Vec3 value = _targetRotation;
        if (_currentRotationTransitionDuration > 0) {
            const float t = Progress(_currentRotationTransitionDuration, _totalRotationTransitionDuration);
            value = _initialRotation + (_targetRotation - _initialRotation) * t;
            _currentRotationTransitionDuration -= dt;
        } else {
            _canUpdateRotation = false;
        }
        transform().SetLocalEulerAngles(value);
    }
    if (_canUpdateFOV) {
        float value = _targetFOV;
        if (_currentFOVTransitionDuration > 0) {
            const float t = Progress(_currentFOVTransitionDuration, _totalFOVTransitionDuration);
            value = _initialFOV + (_targetFOV - _initialFOV) * t;
            _currentFOVTransitionDuration -= dt;
        } else {
            _canUpdateFOV = false;
        }
        if (cam) cam->SetFieldOfView(value);
    }
    if (isChangingAimOffset_) {
        engine::Vec3 value = aimOffsetTo_;
        if (aimOffsetLeft_ > 0) {
            value = aimOffsetFrom_ + (aimOffsetTo_ - aimOffsetFrom_) * Progress(aimOffsetLeft_, aimOffsetTotal_);
            aimOffsetLeft_ -= dt;
        } else {
            isChangingAimOffset_ = false;
        }
        if (cam) cam->SetAimOffset(value);
    }
}

TUNERUN_COMPONENT(CMTransitionController, "CMTransitionController");

}  // namespace game::camera
