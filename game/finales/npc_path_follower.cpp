#include "game/finales/npc_path_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"

namespace game {

namespace {
// The pace the braking car rolls up to the end of its road at, metres a second, and how hard it
// brakes at least, metres a second squared.
constexpr float kArrivalSpeed = 2.0f;
constexpr float kBrakeDeceleration = 8.0f;
}  // namespace

void NPCPathFollower::OnStart() {
    roadMover_.Attach(_path, *this, _distanceTravelled);
    subscriptions_.Add<&NPCPathFollower::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
}

void NPCPathFollower::OnDestroyed() { roadMover_.Detach(); }

void NPCPathFollower::OnUpdate() {
    if (!_canFollow) return;
    engine::RoadPath* path = _path.Get();
    if (!path) return;
    const float dt = runtime().GetTime().deltaTime;
    // The opponent only ever speeds up.
    if (_currentSpeed < _speed) _currentSpeed = std::clamp(_currentSpeed + _speedMultiplier * dt, 0.0f, std::max(_speed, 0.0f));
    const float left = path->Length() - _distanceTravelled;
    if (_brakeDistance > 0 && left <= _brakeDistance) {
        if (brakeDeceleration_ <= 0) brakeDeceleration_ = std::max(kBrakeDeceleration, _currentSpeed * _currentSpeed / (2 * _brakeDistance));
        // No faster than a car braking at that rate could still stop in the road left.
        _currentSpeed = std::min(_currentSpeed, std::sqrt(kArrivalSpeed * kArrivalSpeed + 2 * brakeDeceleration_ * std::max(left, 0.0f)));
    }
    roadMover_.Travel(*path, _currentSpeed, dt, _endOfPathInstruction);
}

// Nothing here clears the flag, so a repeated start event changes nothing.
void NPCPathFollower::DragRaceTrigger_OnDragRaceStart() { _canFollow = true; }

void NPCPathFollower::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_brakeDistance < 0) ctx.Error(where + "._brakeDistance", "the braking stretch cannot be below 0 metres");
}

TUNERUN_COMPONENT(NPCPathFollower, "NPCPathFollower");

}  // namespace game
