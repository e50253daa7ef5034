/*
 * Works out a camera's pose in order: position from the follow target, rotation aimed from that
 * position, then field of view. UpdatePose stores the result in pose_ and eases the position from
 * the stored one, while TargetPose runs the same steps undamped and stores nothing. Enabling
 * clears hasPose_, so the next update lands on the target, and registers with the camera service
 * if there is one; disabling unregisters.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

Vec3 VirtualCamera::LocalEulerAngles() const { return transform().LocalEulerAngles(); }
void VirtualCamera::SetLocalEulerAngles(const Vec3& e) { transform().SetLocalEulerAngles(e); }

void VirtualCamera::OnEnabled() {
    // A camera switched on takes its place at once, with no damping from where it was before.
    hasPose_ = false;
    if (auto* s = runtime().Find<CameraService>()) {
        enableStamp_ = s->NextEnableStamp();
        s->Add(this);
    }
}

void VirtualCamera::OnDisabled() {
    if (auto* s = runtime().Find<CameraService>()) s->Remove(this);
}

Quat VirtualCamera::BindingRotation(const GameObject& target) const {
    const Quat r = target.transform().Rotation();
    switch (_body.binding) {
        case FollowBinding::LockToTarget: return r;
        case FollowBinding::LockToTargetWithWorldUp: {
            Vec3 f = r * kVecForward;
            f.y = 0;
            if (glm::dot(f, f) < 1e-10f) return Quat(1, 0, 0, 0);  // looking straight up or down: no heading
            return LookRotation(f, kVecUp);
        }
        case FollowBinding::WorldSpace: break;
    }
    return Quat(1, 0, 0, 0);
}

Vec3 VirtualCamera::FollowPosition() const {
    const GameObject* follow = _follow.Get();
    if (!follow) return transform().Position();
    // The offset turns with the binding: a target at (10, 0, 0) with a 90 degree yaw and offset
    // (0, 5, -10) puts the camera at (0, 5, 0) under LockToTarget.
    return follow->transform().Position() + BindingRotation(*follow) * _body.followOffset;
}

Quat VirtualCamera::AimFrom(const Vec3& position) const {
    const Transform& own = transform();
    const GameObject* follow = _follow.Get();
    switch (_aim) {
        case CameraAim::None: break;
        case CameraAim::FollowRotation:
            if (follow) return BindingRotation(*follow) * own.LocalRotation();
            break;
        case CameraAim::LookAt: {
            const GameObject* target = _lookAt.Get() ? _lookAt.Get() : follow;
            if (!target) break;
            const Transform& t = target->transform();
            const Vec3 dir = t.Position() + t.Rotation() * _aimOffset - position;
            // A camera sitting on its aim point has no direction to look in, so it keeps its
            // object's own rotation.
            if (glm::dot(dir, dir) > 1e-10f) return LookRotation(dir, kVecUp);
            break;
        }
    }
    return own.Rotation();
}

CameraPose VirtualCamera::TargetPose() const {
    CameraPose p;
    p.position = FollowPosition();
    p.rotation = AimFrom(p.position);
    p.fieldOfView = _fieldOfView;
    return p;
}

void VirtualCamera::UpdatePose(float dt) {
    Vec3 position = FollowPosition();
    // The damping test also keeps the division below from dividing by zero.
    if (hasPose_ && _body.damping > 0 && _follow.Get()) {
        // Exponential approach: 99% of the way in `damping` seconds, the same at any frame rate.
        const float k = 1.0f - std::exp(-dt * 4.6051702f / _body.damping);
        // With damping 1 and dt 0.5, k is 0.9; two such steps leave 0.1 * 0.1, or 1%, of the gap.
        position = pose_.position + (position - pose_.position) * k;
    }
    // Aimed from where the camera really is, so a damped camera still looks at its target.
    pose_.position = position;
    pose_.rotation = AimFrom(position);
    pose_.fieldOfView = _fieldOfView;
    hasPose_ = true;
}

TUNERUN_COMPONENT(VirtualCamera, "VirtualCamera");

}  // namespace engine
