// DragCamController: the drag-race camera, which frames the drag strip while the race runs. At
// creation it gives its virtual camera the preset's follow offset, rotation and field of view;
// the camera switcher (VirtualCameraManager) decides when it is live.
//
// While it follows a race's point (RaceCameraTarget), late in every frame it stands back along
// the preset's follow offset as far as the screen needs to hold both cars whole, and no further:
// the opponent waits on its own lane beyond the reach of the player's steering, so the cars stand
// some metres apart, wider still while a car that came in at the far side of its band slides back
// to the middle of the road, and a tall phone's screen is narrow. A wide screen keeps the preset.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/camera/camera_preset.h"

namespace game::camera {

class DragCamController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<DragCamController>& t) {
        t.Field("_cmCredentialsSo", &DragCamController::_cmCredentialsSo);
    }

protected:
    void OnCreated() override;
    void OnLateUpdate() override;

private:
    const CMCredentialsSO* _cmCredentialsSo = nullptr;
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::FollowOffsetBody* _transposer = nullptr;  // inside _virtualCamera
};

}  // namespace game::camera
