/*
 * Turns a held pointer into driving over the ground. Each controlled frame measures the pointer
 * against the stored centre, blends the drag's direction into a smoothed heading, turns the car
 * toward it, and only then steps along the car's own forward as far as the ray test allows. Two
 * flags gate this: _canControl lets the frame run at all, and _canMove says whether the present
 * drag drives.
 */
#include "game/controllers/joystick_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/raycast.h"
#include "engine/runtime/runtime.h"
#include "game/finales/drift_trigger.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::controllers {

namespace {

constexpr float kEpsilon = 0.00001f;
// The dot of two unit quaternions is the cosine of half the angle between them, so 0.999999 is
// about 0.16 degrees; closer than that, the turn is skipped.
constexpr float kSameRotationDot = 0.999999f;

}  // namespace

void JoystickController::OnStart() {
    auto gameManager = managers::GameManager::Instance();
    // Without a manager, control stays off until EnableControl is called; the drift subscription
    // is made either way.
    if (tools::extensions::ComponentExtensions::IsNotNull(gameManager, "GameManager", nullptr))
        subscriptions_.Add<&JoystickController::GameManager_OnLevelStart>(gameManager->OnLevelStart, this);
    subscriptions_.Add<&JoystickController::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
}

void JoystickController::DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&) {
    _canControl = false;
    // With control off, HandleControl no longer runs to clear this flag, so CanMove would go on
    // reporting a moving car.
    _canMove = false;
}

void JoystickController::OnUpdate() {
    if (_canControl) HandleControl();
}

void JoystickController::HandleControl() {
    const engine::Input& input = runtime().GetInput();
    const engine::Time& time = runtime().GetTime();
    const engine::Vec2 pointer = input.PointerPosition();
    _currentPosition = {pointer.x, pointer.y, 0};
    if (input.PointerWentDown()) _startPosition = _currentPosition;

    if (input.PointerHeld()) {
        const float d = glm::length(_currentPosition - _startPosition);
        if (d <= _turnThreshold) {
            _canMove = false;
        } else {
            _canMove = true;
            // The centre follows a finger that has gone past the joystick's rim, along the
            // heading as it stood before this frame.
            if (d > _sensitivity) _startPosition = _currentPosition - _direction * _sensitivity;
            engine::Vec3 v = _startPosition - _currentPosition;
            const float len = glm::length(v);
            v = len > kEpsilon ? v / len : engine::Vec3(0, 0, 0);
            _currentDirection = -v;
            const float t = std::clamp(_positionSmoothingFactor, 0.0f, 1.0f);
            // Screen y feeds world z. With a factor of 0.5 and a drag straight up, z goes 0, 0.5,
            // 0.75; the short vector does not slow the car, whose step uses Forward().
            _direction.x += (_currentDirection.x - _direction.x) * t;
            _direction.z += (_currentDirection.y - _direction.z) * t;
            _direction.y = 0;
        }

        engine::Transform& car = transform();
        // Opposite drags can cancel: at a factor of 0.5, x goes from 1 to 1 + (-1 - 1) * 0.5 = 0.
        // That leaves no heading to look along, so the car keeps its rotation but still drives.
        if (glm::dot(_direction, _direction) >= kEpsilon * kEpsilon && _canMove) {
            const engine::Quat look = engine::LookRotation(_direction, engine::kVecUp);
            const engine::Quat current = car.Rotation();
            if (!(glm::dot(current, look) > kSameRotationDot)) {
                const engine::Quat target = look * engine::AngleAxis(360.0f * time.smoothDeltaTime, engine::kVecUp);
                car.SetRotation(glm::slerp(current, target, std::clamp(_rotationSmoothingFactor, 0.0f, 1.0f)));
            }
        }

        if (_canMove) car.SetPosition(car.Position() + StepOnGround(car.Forward() * (_speed * time.deltaTime)));
    }

    if (input.PointerWentUp()) _canMove = false;
}

bool JoystickController::HasGroundAfter(const engine::Vec3& step) const {
    // The ray's origin is required while steering; a car authored without one drives nowhere.
    engine::GameObject* origin = _rayOrigin.Get();
    if (!origin) return false;
    engine::RaycastHit hit;
    return runtime().Get<engine::PhysicsService>().Raycast(origin->transform().Position() + step, -engine::kVecUp, _rayDistance,
                                                           _groundLayerMask, &hit);
}

// Testing where the step ends, not where the car stands, is what keeps the car on the ground: a
// car that stood past the edge would find no ground under it whichever way it turned.
engine::Vec3 JoystickController::StepOnGround(const engine::Vec3& step) const {
    if (HasGroundAfter(step)) return step;
    const engine::Vec3 alongX{step.x, 0, 0};
    const engine::Vec3 alongZ{0, 0, step.z};
    // The larger part first: the car slides the way it is mostly heading.
    const bool xFirst = std::abs(step.x) >= std::abs(step.z);
    // A step of (0.3, 0, -0.1) tries (0.3, 0, 0), then (0, 0, -0.1). A part of length 0 is
    // skipped, as it would move nothing.
    for (const engine::Vec3& part : {xFirst ? alongX : alongZ, xFirst ? alongZ : alongX})
        if (glm::dot(part, part) > 0 && HasGroundAfter(part)) return part;
    return {0, 0, 0};
}

void JoystickController::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_speed < 0) ctx.Error(where + "._speed", "the speed cannot be below 0");
    // At 0 the heading never changes; at 1 it takes the drag's direction in one frame.
    // HandleControl clamps to the same range.
    if (_positionSmoothingFactor < 0 || _positionSmoothingFactor > 1)
        ctx.Error(where + "._positionSmoothingFactor", "a fraction from 0 to 1");
    if (_rotationSmoothingFactor < 0 || _rotationSmoothingFactor > 1)
        ctx.Error(where + "._rotationSmoothingFactor", "a fraction from 0 to 1");
    if (_turnThreshold < 0) ctx.Error(where + "._turnThreshold", "the dead zone cannot be below 0 pixels");
    if (_sensitivity < 0) ctx.Error(where + "._sensitivity", "the joystick's radius cannot be below 0 pixels");
    if (_rayDistance < 0) ctx.Error(where + "._rayDistance", "the ground ray cannot be shorter than 0");
}

TUNERUN_COMPONENT(JoystickController, "JoystickController");

}  // namespace game::controllers
