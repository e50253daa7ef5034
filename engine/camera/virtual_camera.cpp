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

CameraPose VirtualCamera::TargetPose() const {
    CameraPose p;
    p.fieldOfView = _fieldOfView;
    const Transform& own = transform();
    const GameObject* follow = _follow.Get();
    const Quat bind = follow ? BindingRotation(*follow) : Quat(1, 0, 0, 0);
    p.position = follow ? follow->transform().Position() + bind * _body.followOffset : own.Position();
    switch (_aim) {
        case CameraAim::None: p.rotation = own.Rotation(); break;
        case CameraAim::FollowRotation: p.rotation = follow ? bind * own.LocalRotation() : own.Rotation(); break;
        case CameraAim::LookAt: p.rotation = own.Rotation(); break;  // aimed in UpdatePose, from the damped position
    }
    return p;
}

void VirtualCamera::UpdatePose(float dt) {
    CameraPose goal = TargetPose();
    if (hasPose_ && _body.damping > 0 && _follow.Get()) {
        // Exponential approach: 99% of the way in `damping` seconds, the same at any frame rate.
        const float k = 1.0f - std::exp(-dt * 4.6051702f / _body.damping);
        goal.position = pose_.position + (goal.position - pose_.position) * k;
    }
    if (_aim == CameraAim::LookAt) {
        const GameObject* target = _lookAt.Get() ? _lookAt.Get() : _follow.Get();
        if (target) {
            const Transform& t = target->transform();
            const Vec3 point = t.Position() + t.Rotation() * _aimOffset;
            const Vec3 dir = point - goal.position;
            if (glm::dot(dir, dir) > 1e-10f) goal.rotation = LookRotation(dir, kVecUp);
        }
    }
    pose_ = goal;
    hasPose_ = true;
}

TUNERUN_COMPONENT(VirtualCamera, "VirtualCamera");

}  // namespace engine
