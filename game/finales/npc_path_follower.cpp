/*
 * Holds the opponent still until the drag race start event sets a flag, then each frame raises its
 * speed and passes it to the road mover.
 */
#include "game/finales/npc_path_follower.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"

namespace game {

void NPCPathFollower::OnStart() {
    roadMover_.Attach(_path, *this, _distanceTravelled);
    subscriptions_.Add<&NPCPathFollower::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
}

void NPCPathFollower::OnDestroyed() { roadMover_.Detach(); }

void NPCPathFollower::OnUpdate() {
    if (!_canFollow) return;
    engine::RoadPath* path = _path.Get();
    if (!path) return;
    // With the default fields the speed gains 5 per second, so going from 0 to 10 takes two
    // seconds; the clamp keeps a long frame from overshooting _speed.
    const float dt = runtime().GetTime().deltaTime;
    // The opponent only ever speeds up.
    if (_currentSpeed < _speed) _currentSpeed = std::clamp(_currentSpeed + _speedMultiplier * dt, 0.0f, std::max(_speed, 0.0f));
    roadMover_.Travel(*path, _currentSpeed, dt, _endOfPathInstruction);
}

// Nothing here clears the flag, so a repeated start event changes nothing.
void NPCPathFollower::DragRaceTrigger_OnDragRaceStart() { _canFollow = true; }

TUNERUN_COMPONENT(NPCPathFollower, "NPCPathFollower");

}  // namespace game
