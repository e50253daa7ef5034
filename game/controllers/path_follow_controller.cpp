#include "game/controllers/path_follow_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::controllers {

namespace {
// The pace the braking car rolls up to the end of the road at, metres a second, and how hard it
// brakes at least, metres a second squared (harder when the road left is short for its speed).
constexpr float kArrivalSpeed = 2.0f;
constexpr float kBrakeDeceleration = 8.0f;
}  // namespace

using game::managers::GameManager;
using tools::extensions::ComponentExtensions;

void PathFollowController::OnStart() {
    if (ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&PathFollowController::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    roadMover_.Attach(_path, *this, _distanceTravelled);
    subscriptions_.Add<&PathFollowController::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
    subscriptions_.Add<&PathFollowController::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&PathFollowController::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&PathFollowController::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
    currentSpeedMultiplier_ = _speedMultiplier;
    // A gear race's car carries its gears beside this controller.
    if (CarGear* gear = gameObject().GetComponent<CarGear>()) {
        subscriptions_.Add<&PathFollowController::CarGear_OnTopSpeedChange>(gear->OnTopSpeedChange, this);
        subscriptions_.Add<&PathFollowController::CarGear_OnValidShift>(gear->OnValidShift, this);
        subscriptions_.Add<&PathFollowController::CarGear_OnInvalidShift>(gear->OnInvalidShift, this);
    }
}

void PathFollowController::OnDestroyed() { roadMover_.Detach(); }

void PathFollowController::OnUpdate() {
    if (_canFollow) FollowPath();
}

void PathFollowController::FollowPath() {
    if (_hasReachedEnd) return;
    // Without a road there is nothing to follow (the missing road was reported at the first frame).
    engine::RoadPath* path = _path.Get();
    if (!path) return;
    const float dt = runtime().GetTime().deltaTime;
    // After a bad shift the rate grows back in proportion to itself, as the dial's does.
    if (currentSpeedMultiplier_ < _speedMultiplier)
        currentSpeedMultiplier_ = std::clamp(currentSpeedMultiplier_ * (1.0f + dt), 0.0f, _speedMultiplier);
    if (_currentSpeed < _speed) {
        _currentSpeed += currentSpeedMultiplier_ * dt;
    } else if (_currentSpeed > _speed) {
        _currentSpeed -= currentSpeedMultiplier_ * dt;
    }
    // The clamp lets a lowered top speed take effect within the frame, while a rise is gradual.
    _currentSpeed = std::clamp(_currentSpeed, 0.0f, std::max(_speed, 0.0f));
    if (isBraking_) _currentSpeed = std::min(_currentSpeed, BrakingSpeed(path->Length() - _distanceTravelled));
    roadMover_.Travel(*path, _currentSpeed, dt, _endOfPathInstruction);

    if (_distanceTravelled >= path->Length()) {
        _hasReachedEnd = true;
        // Level scenes always have a GameManager; anywhere else the car just stands at the end.
        if (GameManager* gm = GameManager::Instance().Get()) gm->LevelComplete();
    }
}

// Once: a line crossed again (the line never disarms) keeps the braking it started.
void PathFollowController::DragLineTrigger_OnDragLineCross() {
    if (isBraking_) return;
    const engine::RoadPath* path = _path.Get();
    if (!path) return;
    isBraking_ = true;
    const float left = std::max(path->Length() - _distanceTravelled, 0.01f);
    brakeDeceleration_ = std::max(kBrakeDeceleration, _currentSpeed * _currentSpeed / (2 * left));
}

// Braking evenly from where it must to arrive at walking pace: no faster than a car that brakes
// at this rate could still stop in the road left. Until then the car keeps its speed.
float PathFollowController::BrakingSpeed(float distanceLeft) const {
    return std::sqrt(kArrivalSpeed * kArrivalSpeed + 2 * brakeDeceleration_ * std::max(distanceLeft, 0.0f));
}

void PathFollowController::StopFollowing() {
    _canFollow = false;
    _currentSpeed = 0.0f;
}

void PathFollowController::GameManager_OnLevelStart() { _canFollow = true; }

// A factor above 1 would make a bad shift a boost; it is held to the cut it is meant to be.
void PathFollowController::CarGear_OnInvalidShift(float penaltyFactor) {
    const float cut = std::clamp(penaltyFactor, 0.0f, 1.0f);
    _currentSpeed *= cut;
    currentSpeedMultiplier_ *= cut;
}

void PathFollowController::DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&) {
    StopFollowing();
}

void PathFollowController::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) { StopFollowing(); }

void PathFollowController::DragRaceTrigger_OnDragRaceStart() { _canFollow = true; }

TUNERUN_COMPONENT(PathFollowController, "PathFollowController");

}  // namespace game::controllers
