/*
 * Builds level forward and right axes from the target's heading, moves the camera toward its
 * offset on them, then aims from the position just set.
 */
#include "game/camera/chase_camera.h"

#include <cmath>

#include "engine/runtime/runtime.h"

namespace game {

void ChaseCamera::OnLateUpdate() {
    engine::GameObject* target = _target.Get();
    if (!target) return;
    const engine::Transform& tt = target->transform();
    engine::Vec3 forward = tt.Forward();
    forward.y = 0;
    const float len = glm::length(forward);
    // A target pointing straight up or down leaves no level heading, so the world's forward stands
    // in.
    forward = len > 1e-5f ? forward / len : engine::kVecForward;
    const engine::Vec3 right{forward.z, 0, -forward.x};
    const engine::Vec3 base = tt.Position();
    const engine::Vec3 wanted = base + right * _offset.x + engine::kVecUp * _offset.y + forward * _offset.z;

    engine::Transform& t = transform();
    engine::Vec3 pos = wanted;
    // The first placement jumps straight to the wanted place instead of gliding in.
    if (placed_ && _followSharpness > 0) {
        // The exponential keeps the pace independent of frame rate: at sharpness 6 and 1/60 s, k
        // is about 0.095.
        const float k = 1.0f - std::exp(-_followSharpness * runtime().GetTime().deltaTime);
        pos = t.Position() + (wanted - t.Position()) * k;
    }
    placed_ = true;
    t.SetPosition(pos);
    const engine::Vec3 look = base + right * _lookOffset.x + engine::kVecUp * _lookOffset.y + forward * _lookOffset.z;
    if (glm::length(look - pos) > 1e-4f) t.SetRotation(engine::LookRotation(look - pos));
}

TUNERUN_COMPONENT(ChaseCamera, "ChaseCamera");

}  // namespace game
