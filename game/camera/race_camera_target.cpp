#include "game/camera/race_camera_target.h"

#include <cmath>

#include "engine/object/transform.h"

namespace game::camera {

void RaceCameraTarget::OnLateUpdate() {
    // Without both cars there is nothing to frame: the point stays where it is.
    engine::GameObject* car = _playerCar.Get();
    engine::GameObject* opponent = _opponent.Get();
    if (!car || !opponent) return;
    engine::Transform& t = transform();
    engine::Vec3 along = t.Forward();
    along.y = 0;
    const float length = glm::length(along);
    along = length > 1e-5f ? along / length : engine::Vec3(0, 0, 1);

    const engine::Vec3 a = car->transform().Position();
    const engine::Vec3 b = opponent->transform().Position();
    engine::Vec3 point = (a + b) * 0.5f;
    const float halfGap = 0.5f * std::abs(glm::dot(a - b, along));
    if (halfGap > _leadLimit) point -= along * (halfGap - _leadLimit);
    t.SetPosition(point);
}

void RaceCameraTarget::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_leadLimit < 0) ctx.Error(where + "._leadLimit", "the lead limit cannot be below 0 metres");
}

TUNERUN_COMPONENT(RaceCameraTarget, "RaceCameraTarget");

}  // namespace game::camera
