#include "game/finales/npc_path_follower.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "tools/extensions/component_extensions.h"

namespace game {

void NPCPathFollower::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(_path, "RoadPath", &gameObject()))
        pathListener_ = _path->AddChangedListener([this] { OnPathChanged(); });
    subscriptions_.Add<&NPCPathFollower::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
}

void NPCPathFollower::OnDestroyed() {
    if (_path && pathListener_ >= 0) _path->RemoveChangedListener(pathListener_);
}

void NPCPathFollower::OnUpdate() {
    if (!_canFollow) return;
    engine::RoadPath* path = _path.Get();
    if (!path) return;
    const float dt = runtime().GetTime().deltaTime;
    // The opponent only ever speeds up.
    if (_currentSpeed < _speed) _currentSpeed = std::clamp(_currentSpeed + _speedMultiplier * dt, 0.0f, std::max(_speed, 0.0f));
    _distanceTravelled += _currentSpeed * dt;
    path->PlaceAtDistance(transform(), _distanceTravelled, _endOfPathInstruction);
}

void NPCPathFollower::OnPathChanged() {
    if (engine::RoadPath* path = _path.Get()) _distanceTravelled = path->GetClosestDistanceAlongPath(transform().Position());
}

void NPCPathFollower::DragRaceTrigger_OnDragRaceStart() { _canFollow = true; }

TUNERUN_COMPONENT(NPCPathFollower, "NPCPathFollower");

}  // namespace game
