// JoystickController: free driving over the ground, for levels without a road to follow. The
// joystick floats: where the finger goes down is its centre, and a drag longer than its radius
// (_sensitivity) pulls the centre along behind the finger. While the drag is longer than the dead
// zone (_turnThreshold) the car turns smoothly toward the drag's direction (screen right is world
// +x, screen up world +z) and drives forward along its own facing at _speed, over the ground: a
// ray straight down from where _rayOrigin will be after the step must find the ground's layers
// within _rayDistance. A step that would leave the ground keeps what it can of itself along the
// ground's edge (its world x part, or its z part), so the car slides along the edge of the
// drivable area and, never standing anywhere without ground, can always drive back in. Lifting
// the finger stops the car at once; the heading is kept for the next press.
//
// It sits on the object it moves (the car's root) and starts at the level start. It ends at the
// drift zone, whose swing and parking would otherwise fight a finger still held down.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace game::controllers {

class JoystickController : public engine::Component {
public:
    void EnableControl() { _canControl = true; }
    void DisableControl() { _canControl = false; }

    bool CanMove() const { return _canMove; }
    bool CanControl() const { return _canControl; }
    const engine::Vec3& Direction() const { return _direction; }
    const engine::Vec3& CurrentDirection() const { return _currentDirection; }
    // The joystick's centre and the finger, in screen pixels (for the on-screen joystick).
    const engine::Vec3& StartPosition() const { return _startPosition; }
    const engine::Vec3& CurrentPosition() const { return _currentPosition; }

    static void Describe(engine::TypeBuilder<JoystickController>& t) {
        t.Field("_speed", &JoystickController::_speed)
            .Field("_positionSmoothingFactor", &JoystickController::_positionSmoothingFactor)
            .Field("_rotationSmoothingFactor", &JoystickController::_rotationSmoothingFactor)
            .Field("_turnThreshold", &JoystickController::_turnThreshold)
            .Field("_sensitivity", &JoystickController::_sensitivity)
            .Field("_rayOrigin", &JoystickController::_rayOrigin)
            .Field("_rayDistance", &JoystickController::_rayDistance)
            .Field("_groundLayerMask", &JoystickController::_groundLayerMask)
            .Operation("EnableControl", &JoystickController::EnableControl)
            .Operation("DisableControl", &JoystickController::DisableControl)
            .Check(&JoystickController::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void GameManager_OnLevelStart() { _canControl = true; }
    void DriftTrigger_OnDrifting(const engine::Vec3& carPosition, const engine::Vec3& carRotation,
                                 const engine::Action& onConfettiEffect);
    void HandleControl();
    // Whether the ray from the ray origin moved by `step` finds ground.
    bool HasGroundAfter(const engine::Vec3& step) const;
    // The step the car takes: all of `step`, or the part of it along the ground's edge, or none.
    engine::Vec3 StepOnGround(const engine::Vec3& step) const;
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    // Controls
    float _speed = 5;
    float _positionSmoothingFactor = 0.5f;
    float _rotationSmoothingFactor = 0.25f;
    float _turnThreshold = 10;
    float _sensitivity = 1000;
    // Validity Check
    engine::Ref<engine::GameObject> _rayOrigin;
    float _rayDistance = 10;
    uint32_t _groundLayerMask = 0;

    engine::Vec3 _currentPosition{0, 0, 0};
    engine::Vec3 _startPosition{0, 0, 0};
    engine::Vec3 _direction{0, 0, 0};
    engine::Vec3 _currentDirection{0, 0, 0};
    bool _canMove = false;
    bool _canControl = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::controllers
