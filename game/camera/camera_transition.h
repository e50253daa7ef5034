// CMTransitionController: smooth changes of a virtual camera's follow offset, local rotation and
// field of view, three channels that run on their own. A change starts from what the camera
// shows now and moves linearly with game time to its target over the given seconds; a change
// while a channel runs restarts it from the value reached so far. The rotation channel moves the
// three Euler angles as plain numbers (350 to 10 turns back through 340 degrees, not forward 20).
//
// Per frame: the first frame after a change applies the start value, and the frame after the
// time has run out writes the exact target and stops the channel. Idle channels cost one flag
// test each.
//
// A fourth channel, the aim offset (where the camera looks, in its look-at target's space), runs
// the same way; the finales that take the car off the road use it to look at the car itself.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game::camera {

class CMTransitionController : public engine::Component {
public:
    void ChangeFollowOffset(const engine::Vec3& targetFollowOffset, float transitionDuration);
    void ChangeRotation(const engine::Vec3& targetRotation, float transitionDuration);
    void ChangeFOV(float targetFOV, float transitionDuration);
    void ChangeAimOffset(const engine::Vec3& targetAimOffset, float transitionDuration);

    bool IsChangingRotation() const { return _canUpdateRotation; }
    bool IsChangingFOV() const { return _canUpdateFOV; }

    static void Describe(engine::TypeBuilder<CMTransitionController>&) {}

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::FollowOffsetBody* _transposer = nullptr;  // inside _virtualCamera

    engine::Vec3 _initialFollowOffset{0, 0, 0};
    engine::Vec3 _targetFollowOffset{0, 0, 0};
    float _totalFollowOffsetTransitionDuration = 0;
    float _currentFollowOffsetTransitionDuration = 0;
    bool _canUpdateFollowOffset = false;

    engine::Vec3 _initialRotation{0, 0, 0};
    engine::Vec3 _targetRotation{0, 0, 0};
    float _totalRotationTransitionDuration = 0;
    float _currentRotationTransitionDuration = 0;
    bool _canUpdateRotation = false;

    float _initialFOV = 0;
    float _targetFOV = 0;
    float _totalFOVTransitionDuration = 0;
    float _currentFOVTransitionDuration = 0;
    bool _canUpdateFOV = false;

    engine::Vec3 aimOffsetFrom_{0, 0, 0};
    engine::Vec3 aimOffsetTo_{0, 0, 0};
    float aimOffsetTotal_ = 0;
    float aimOffsetLeft_ = 0;
    bool isChangingAimOffset_ = false;
};

}  // namespace game::camera
