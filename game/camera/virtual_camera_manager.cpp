/*
 * Turns the drag strip's events into a pair of camera priorities. Waking and both event handlers
 * go through the two switch methods into SetPriorities, which writes both cameras in one call, so
 * neither keeps a rank from an earlier switch.
 */
#include "game/camera/virtual_camera_manager.h"

#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"

namespace game::managers {

void VirtualCameraManager::OnAwake() { SwitchToPlayerCam(); }

void VirtualCameraManager::OnStart() {
    subscriptions_.Add<&VirtualCameraManager::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&VirtualCameraManager::DragLine_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

void VirtualCameraManager::SwitchToPlayerCam() { SetPriorities(LIVE_PRIORITY, STANDBY_PRIORITY); }

void VirtualCameraManager::SwitchToDragCam() { SetPriorities(STANDBY_PRIORITY, LIVE_PRIORITY); }

// Each reference is tested on its own, so a level with no drag camera still gets its player camera
// raised.
void VirtualCameraManager::SetPriorities(int player, int drag) {
    if (engine::VirtualCamera* p = _playerCam.Get()) p->SetPriority(player);
    if (engine::VirtualCamera* d = _dragCam.Get()) d->SetPriority(drag);
}

void VirtualCameraManager::DragRaceTrigger_OnDragRacePreparation(engine::Action) { SwitchToDragCam(); }

void VirtualCameraManager::DragLine_OnDragLineCross() { SwitchToPlayerCam(); }

TUNERUN_COMPONENT(VirtualCameraManager, "VirtualCameraManager");

}  // namespace game::managers
