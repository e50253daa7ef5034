/*
 * Finds the virtual camera on its own object and applies the preset once, at creation; if either
 * is missing, the camera keeps its own settings.
 */
#include "game/camera/drag_cam_controller.h"

#include "engine/object/game_object.h"
#include "game/camera/player_cam_controller.h"

namespace game::camera {

void DragCamController::OnCreated() {
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
    _transposer = _virtualCamera ? &_virtualCamera->Body() : nullptr;
    if (_virtualCamera && _cmCredentialsSo) ApplyPreset(*_cmCredentialsSo, *_virtualCamera);
}

TUNERUN_COMPONENT(DragCamController, "DragCamController");

}  // namespace game::camera
