#include "game/camera/drag_cam_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/render_service.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/runtime.h"
#include "game/camera/player_cam_controller.h"
#include "game/camera/race_camera_target.h"

namespace game::camera {

namespace {

// What must be seen of each car, in its own space: its body with the widest wheels, from the
// road up over its roof.
const engine::Vec3 kCarBoxCentre{0, 0.75f, 0};
const engine::Vec3 kCarBoxHalf{1.3f, 0.75f, 2.2f};
// The share of the screen's half-width and half-height the cars may reach: a margin, and room for
// the camera's damping to lag a widening spread.
constexpr float kScreenShare = 0.9f;
// Three times the preset's distance holds two cars far wider apart than the strip's lanes.
constexpr float kMostStandBack = 3.0f;

// How far out the farthest corner of both cars' boxes comes on the screen, seen from `camera`
// looking at `look`: the larger of its share of the half-width and of the half-height (1 is the
// screen's edge; far beyond it when a corner is behind the camera).
float Reach(const engine::Vec3& camera, const engine::Vec3& look, float tanHalfHeight, float aspect,
            const engine::Transform* const (&cars)[2]) {
    const engine::Vec3 forward = glm::normalize(look - camera);
    const engine::Vec3 right = glm::normalize(glm::cross(engine::kVecUp, forward));
    const engine::Vec3 up = glm::cross(forward, right);
    float reach = 0;
    for (const engine::Transform* car : cars) {
        const engine::Vec3 at = car->Position();
        const engine::Quat turn = car->Rotation();
        for (int k = 0; k < 8; ++k) {
            const engine::Vec3 side{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
            const engine::Vec3 v = at + turn * (kCarBoxCentre + side * kCarBoxHalf) - camera;
            const float depth = glm::dot(v, forward);
            if (depth < 0.1f) return 1e6f;
            reach = std::max({reach, std::abs(glm::dot(v, right)) / (depth * tanHalfHeight * aspect),
                              std::abs(glm::dot(v, up)) / (depth * tanHalfHeight)});
        }
    }
    return reach;
}

// How many times the preset's follow offset the camera needs from the point it follows for
// every corner of both cars' boxes to come within kScreenShare of the screen's edges: 1 when the
// preset already holds them, at most kMostStandBack. The point (at `at`, turned by `turn`, the
// strip's heading) turns both the follow offset and the aim offset. Standing back along the
// offset keeps the look point, so the picture only widens; the corners come in towards the middle
// as the camera goes back, so the least stand-back that holds them is found by halving.
float StandBack(const engine::Vec3& followOffset, const engine::Vec3& aimOffset, float fieldOfView, float aspect,
                const engine::Vec3& at, const engine::Quat& turn, const engine::Transform& car,
                const engine::Transform& opponent) {
    const engine::Vec3 look = at + turn * aimOffset;
    const float tanHalfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const engine::Transform* const cars[2] = {&car, &opponent};
    auto fits = [&](float scale) {
        return Reach(at + turn * (followOffset * scale), look, tanHalfHeight, aspect, cars) <= kScreenShare;
    };
    if (fits(1)) return 1;
    if (!fits(kMostStandBack)) return kMostStandBack;
    float low = 1, high = kMostStandBack;
    for (int i = 0; i < 20; ++i) {
        const float mid = 0.5f * (low + high);
        (fits(mid) ? high : low) = mid;
    }
    return high;
}

}  // namespace

void DragCamController::OnCreated() {
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
    _transposer = _virtualCamera ? &_virtualCamera->Body() : nullptr;
    if (_virtualCamera && _cmCredentialsSo) ApplyPreset(*_cmCredentialsSo, *_virtualCamera);
}

// Before the virtual cameras take their poses (the camera service runs after the late updates),
// from where the race's point stands for the cars this frame, whether or not its own late update
// has moved it yet.
void DragCamController::OnLateUpdate() {
    engine::VirtualCamera* camera = _virtualCamera.Get();
    if (!camera || !_transposer || !_cmCredentialsSo) return;
    engine::GameObject* follow = camera->Follow();
    const RaceCameraTarget* point = follow ? follow->GetComponent<RaceCameraTarget>() : nullptr;
    // Outside a drag race the camera keeps its preset.
    if (!point) return;
    engine::GameObject* car = point->PlayerCar();
    engine::GameObject* opponent = point->Opponent();
    const auto* render = runtime().Find<engine::RenderService>();
    if (!car || !opponent || !render || render->ScreenWidth() <= 0 || render->ScreenHeight() <= 0) return;
    const float aspect = float(render->ScreenWidth()) / float(render->ScreenHeight());
    _transposer->followOffset =
        _cmCredentialsSo->FollowOffset() * StandBack(_cmCredentialsSo->FollowOffset(), camera->AimOffset(),
                                                     camera->FieldOfView(), aspect, point->FramingPoint(),
                                                     follow->transform().Rotation(), car->transform(),
                                                     opponent->transform());
}

TUNERUN_COMPONENT(DragCamController, "DragCamController");

}  // namespace game::camera
