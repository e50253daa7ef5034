#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics_service.h"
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

Vec3 VirtualCamera::KeepClearOfObstacles(const Vec3& position) const {
    const GameObject* follow = _follow.Get();
    if (_obstacleLayers == 0 || !follow) return position;
    PhysicsService* physics = runtime().Find<PhysicsService>();
    if (!physics) return position;
    const Vec3 origin = follow->transform().Position() + BindingRotation(*follow) * _obstacleOrigin;
    Vec3 dir = position - origin;
    const float length = glm::length(dir);
    if (length < 1e-4f) return position;
    dir /= length;
    RaycastHit hit;
    // Looking a margin past the camera keeps it off a wall it has not reached yet.
    if (!physics->Raycast(origin, dir, length + _obstacleMargin, _obstacleLayers, &hit)) return position;
    // A target standing inside an obstacle has nothing to keep clear of.
    if (hit.distance <= 1e-4f) return position;
    return origin + dir * std::max(hit.distance - _obstacleMargin, 0.0f);
}

CameraPose VirtualCamera::TargetPose() const {
    CameraPose p;
    p.position = KeepClearOfObstacles(FollowPosition());
    p.rotation = AimFrom(p.position);
    p.fieldOfView = _fieldOfView;
    return p;
}

void VirtualCamera::UpdatePose(float dt) {
    Vec3 position = FollowPosition();
    if (hasPose_ && _body.damping > 0 && _follow.Get()) {
        // Exponential approach: 99% of the way in `damping` seconds, the same at any frame rate.
        const float k = 1.0f - std::exp(-dt * 4.6051702f / _body.damping);
        position = pose_.position + (position - pose_.position) * k;
    }
    position = KeepClearOfObstacles(position);
    // Aimed from where the camera really is, so a damped camera still looks at its target.
    pose_.position = position;
    pose_.rotation = AimFrom(position);
    pose_.fieldOfView = _fieldOfView;
    hasPose_ = true;
}

TUNERUN_COMPONENT(VirtualCamera, "VirtualCamera");

}  // namespace engine
