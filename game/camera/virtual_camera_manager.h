// VirtualCameraManager: the camera switcher. It makes the player camera live from the start of
// the level, the drag-race camera live from the drag strip's preparation, and the player camera
// live again once the car crosses the drag finish line, by priority (10 the live one, 5 the
// other); the camera brain on the main camera blends between them.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/object.h"
#include "tools/helpers/singleton.h"

namespace game::managers {

class VirtualCameraManager : public tools::helpers::Singleton<VirtualCameraManager> {
public:
    static constexpr int LIVE_PRIORITY = 10;
    static constexpr int STANDBY_PRIORITY = 5;

    void SwitchToPlayerCam();
    void SwitchToDragCam();

    static void Describe(engine::TypeBuilder<VirtualCameraManager>& t) {
        DescribeBase(t);
        t.Field("_playerCam", &VirtualCameraManager::_playerCam).Field("_dragCam", &VirtualCameraManager::_dragCam);
    }

protected:
    void OnAwake() override;
    void OnStart() override;

private:
    void DragRaceTrigger_OnDragRacePreparation(engine::Action onDragRaceStart);
    void DragLine_OnDragLineCross();
    void SetPriorities(int player, int drag);

    engine::Ref<engine::VirtualCamera> _playerCam;
    engine::Ref<engine::VirtualCamera> _dragCam;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::managers
