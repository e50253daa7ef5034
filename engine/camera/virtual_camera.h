// A virtual camera: a pose and a lens that the camera brain may give to the main camera. It
// follows a target through a follow-offset body (the offset lives in the target's space) and
// aims by its own authored rotation, by that rotation taken relative to the target, or by
// looking at a target. Several may exist; the brain makes the one with the highest priority
// live and blends between them (camera_brain.h).
//
// The camera's own object keeps the authored rotation (presets and transitions write its local
// Euler angles); the pose is computed late in every frame, after gameplay, routines and tweens
// have moved the targets, and is never written back to the camera's object.
//
// A camera with obstacle layers keeps out of the colliders on them: each frame a ray from its
// follow target (raised by the obstacle origin, turned like the follow offset) to where the
// camera would be finds the first such collider, and the camera stands that far along the ray
// less the margin, in front of the obstacle instead of in or behind it. It glides back out with
// its damping once the way is clear. Scenery without colliders on those layers is not looked at.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace engine {

struct CameraPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
};

// How the follow offset is turned into the world.
enum class FollowBinding {
    LockToTarget,             // by the target's full rotation
    LockToTargetWithWorldUp,  // by the target's heading only (no pitch or roll)
    WorldSpace,               // not turned at all
};

// Where the camera looks.
enum class CameraAim {
    None,            // the camera object's own world rotation
    FollowRotation,  // the camera object's local rotation, taken in the follow binding's space
    LookAt,          // towards the look-at target (or the follow target) plus the aim offset
};

template <>
struct EnumNames<FollowBinding> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, FollowBinding>> names() {
        return {{"lockToTarget", FollowBinding::LockToTarget},
                {"lockToTargetWithWorldUp", FollowBinding::LockToTargetWithWorldUp},
                {"worldSpace", FollowBinding::WorldSpace}};
    }
};

template <>
struct EnumNames<CameraAim> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, CameraAim>> names() {
        return {{"none", CameraAim::None}, {"followRotation", CameraAim::FollowRotation}, {"lookAt", CameraAim::LookAt}};
    }
};

// The follow-offset body: where the camera sits relative to its follow target.
struct FollowOffsetBody {
    Vec3 followOffset{0, 5, -10};
    FollowBinding binding = FollowBinding::LockToTarget;
    // Seconds for the camera to close 99% of a jump of its target; 0 keeps it rigidly in place.
    float damping = 0;

    static void Describe(TypeBuilder<FollowOffsetBody>& t) {
        t.Field("followOffset", &FollowOffsetBody::followOffset)
            .Field("binding", &FollowOffsetBody::binding)
            .Field("damping", &FollowOffsetBody::damping);
    }
};

class VirtualCamera : public Component {
public:
    GameObject* Follow() const { return _follow.Get(); }
    void SetFollow(GameObject* o) { _follow = o; }

    FollowOffsetBody& Body() { return _body; }
    const Vec3& FollowOffset() const { return _body.followOffset; }
    void SetFollowOffset(const Vec3& v) { _body.followOffset = v; }

    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float f) { _fieldOfView = f; }
    // The camera object's local Euler angles (degrees), which hold its authored rotation.
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& e);

    int Priority() const { return _priority; }
    void SetPriority(int p) { _priority = p; }
    // How long the brain blends when this camera goes live: below 0 (the default) the brain's
    // own default blend; 0 a cut (a camera whose first picture must be seen whole at once).
    float BlendIn() const { return _blendIn; }
    void SetBlendIn(float seconds) { _blendIn = seconds; }
    void SetObstacleLayers(uint32_t mask) { _obstacleLayers = mask; }
    void SetObstacleMargin(float metres) { _obstacleMargin = metres; }
    void SetObstacleOrigin(const Vec3& v) { _obstacleOrigin = v; }
    void SetAim(CameraAim a) { _aim = a; }
    const Vec3& AimOffset() const { return _aimOffset; }
    void SetAimOffset(const Vec3& v) { _aimOffset = v; }

    // The pose of the last update (the camera service updates every enabled camera once per
    // frame, in the late stage).
    const CameraPose& Pose() const { return pose_; }
    // Works the pose out from the targets as they stand now; `dt` feeds the damping.
    void UpdatePose(float dt);
    // Where the camera would be with no damping (tests, tools).
    CameraPose TargetPose() const;
    // Which enabling this is (the brain breaks ties of priority by the most recent one).
    uint64_t EnableStamp() const { return enableStamp_; }

    static void Describe(TypeBuilder<VirtualCamera>& t) {
        t.Field("_follow", &VirtualCamera::_follow)
            .Field("_lookAt", &VirtualCamera::_lookAt)
            .Field("_body", &VirtualCamera::_body)
            .Field("_aim", &VirtualCamera::_aim)
            .Field("_aimOffset", &VirtualCamera::_aimOffset)
            .Field("_fieldOfView", &VirtualCamera::_fieldOfView)
            .Field("_priority", &VirtualCamera::_priority)
            .Field("_blendIn", &VirtualCamera::_blendIn)
            .Field("_obstacleLayers", &VirtualCamera::_obstacleLayers)
            .Field("_obstacleMargin", &VirtualCamera::_obstacleMargin)
            .Field("_obstacleOrigin", &VirtualCamera::_obstacleOrigin);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Quat BindingRotation(const GameObject& target) const;
    Vec3 FollowPosition() const;
    Quat AimFrom(const Vec3& position) const;
    // `position`, or the nearest point in front of the first obstacle on the way to it.
    Vec3 KeepClearOfObstacles(const Vec3& position) const;

    Ref<GameObject> _follow;
    Ref<GameObject> _lookAt;
    FollowOffsetBody _body;
    CameraAim _aim = CameraAim::None;
    Vec3 _aimOffset{0, 0, 0};
    float _fieldOfView = 60;
    int _priority = 10;
    float _blendIn = -1;
    uint32_t _obstacleLayers = 0;  // none: the camera goes where its body puts it
    float _obstacleMargin = 0.5f;
    Vec3 _obstacleOrigin{0, 1, 0};

    CameraPose pose_;
    bool hasPose_ = false;
    uint64_t enableStamp_ = 0;
};

}  // namespace engine
