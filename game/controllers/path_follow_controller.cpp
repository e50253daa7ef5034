#include "game/controllers/path_follow_controller.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::controllers {

using game::managers::GameManager;
using tools::extensions::ComponentExtensions;

void PathFollowController::OnStart() {
    if (ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&PathFollowController::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    roadMover_.Attach(_path, *this, _distanceTravelled);
    subscriptions_.Add<&PathFollowController::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
    subscriptions_.Add<&PathFollowController::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&PathFollowController::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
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
    if (_currentSpeed < _speed) {
        _currentSpeed += _speedMultiplier * dt;
    } else if (_currentSpeed > _speed) {
        _currentSpeed -= _speedMultiplier * dt;
    }
    // The clamp lets a lowered top speed take effect within the frame, while a rise is gradual.
    _currentSpeed = std::clamp(_currentSpeed, 0.0f, std::max(_speed, 0.0f));
    roadMover_.Travel(*path, _currentSpeed, dt, _endOfPathInstruction);

    if (_distanceTravelled >= path->Length()) {
        _hasReachedEnd = true;
        // Level scenes always have a GameManager; anywhere else the car just stands at the end.
        if (GameManager* gm = GameManager::Instance().Get()) gm->LevelComplete();
    }
}

void PathFollowController::StopFollowing() {
    _canFollow = false;
    _currentSpeed = 0.0f;
}

void PathFollowController::GameManager_OnLevelStart() { _canFollow = true; }

void PathFollowController::DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&) {
    StopFollowing();
}

void PathFollowController::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) { StopFollowing(); }

void PathFollowController::DragRaceTrigger_OnDragRaceStart() { _canFollow = true; }

TUNERUN_COMPONENT(PathFollowController, "PathFollowController");

}  // namespace game::controllers
