#include "game/camera/race_camera_target.h"

#include <cmath>

#include "engine/object/transform.h"

namespace game::camera {

void RaceCameraTarget::OnLateUpdate() {
    if (_playerCar.Get() && _opponent.Get()) transform().SetPosition(FramingPoint());
}

engine::Vec3 RaceCameraTarget::FramingPoint() const {
    // Without both cars there is nothing to frame: the point stays where it is.
    const engine::Transform& t = transform();
    engine::GameObject* car = _playerCar.Get();
    engine::GameObject* opponent = _opponent.Get();
    if (!car || !opponent) return t.Position();
    engine::Vec3 along = t.Forward();
    along.y = 0;
    const float length = glm::length(along);
    along = length > 1e-5f ? along / length : engine::Vec3(0, 0, 1);

    const engine::Vec3 a = car->transform().Position();
    const engine::Vec3 b = opponent->transform().Position();
    const float ahead = glm::dot(a - b, along);
    const engine::Vec3& trailing = ahead >= 0 ? b : a;
    const engine::Vec3& leading = ahead >= 0 ? a : b;
    // Half-way, or as far towards the leader as the limit allows: across as well as along, so
    // that the trailing car, which the camera then comes closest to, stays near the middle.
    const float gap = std::abs(ahead);
    const float toward = gap > 2 * _leadLimit ? _leadLimit / gap : 0.5f;
    return trailing + (leading - trailing) * toward;
}

void RaceCameraTarget::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_leadLimit < 0) ctx.Error(where + "._leadLimit", "the lead limit cannot be below 0 metres");
}

TUNERUN_COMPONENT(RaceCameraTarget, "RaceCameraTarget");

}  // namespace game::camera
