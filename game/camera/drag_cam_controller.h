// DragCamController: the drag-race camera, which frames the drag strip while the race runs. At
// creation it gives its virtual camera the preset's follow offset, rotation and field of view;
// the camera switcher (VirtualCameraManager) decides when it is live.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/camera/camera_preset.h"

namespace game::camera {

class DragCamController : public engine::Component {
public:
    DragCamController() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<DragCamController>& t) {
        t.Field("_cmCredentialsSo", &DragCamController::_cmCredentialsSo);
    }

protected:
    void OnCreated() override;

private:
    const CMCredentialsSO* _cmCredentialsSo = nullptr;
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::FollowOffsetBody* _transposer = nullptr;  // inside _virtualCamera
};

}  // namespace game::camera
