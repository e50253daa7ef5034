#include "game/gates/car_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/gates/gate.h"
#include "game/helpers/const_utils.h"

namespace game {

namespace {
constexpr uint32_t kAllLayers = 0xffffffffu;

// The half width of a box's shadow on `axis`.
float Reach(const engine::WorldShape& box, const engine::Vec3& axis) {
    float r = 0;
    for (int i = 0; i < 3; ++i) r += (&box.half.x)[i] * std::abs(glm::dot(box.axis[i], axis));
    return r;
}

bool IsUsableGate(const engine::Collider& c) {
    return c.Enabled() && c.gameObject().ActiveInHierarchy() && !c.gameObject().IsDestroyed() &&
           c.gameObject().CompareTag(helpers::ConstUtils::GATE_TAG);
}
}  // namespace

float CarCollision::WidthOverlap(const engine::WorldShape& car, const engine::WorldShape& gate) {
    if (car.kind != engine::ShapeKind::Box || gate.kind != engine::ShapeKind::Box) return -1;
    const engine::Vec3 d = car.center - gate.center;
    // Along the road (the gate's depth axis): in the same row only within kRowDepth.
    const float along = std::abs(glm::dot(d, gate.axis[2]));
    if (along > gate.half.z + Reach(car, gate.axis[2]) + kRowDepth) return -1;
    // Across the road: the shared part of the car's and the gate's spans.
    const float across = glm::dot(d, gate.axis[0]);
    const float carReach = Reach(car, gate.axis[0]);
    const float lo = std::max(across - carReach, -gate.half.x);
    const float hi = std::min(across + carReach, gate.half.x);
    return std::max(0.0f, hi - lo);
}

void CarCollision::OnCreated() {
    _collider = gameObject().GetComponent<engine::Collider>();
    // Room for a crowded row up front: a gate contact allocates nothing.
    found_.reserve(16);
    row_.reserve(8);
    passedBy_.reserve(8);
}

void CarCollision::OnTriggerEntered(engine::Collider& other) {
    if (!other.gameObject().CompareTag(helpers::ConstUtils::GATE_TAG)) return;
    gates::IGate* gate = other.gameObject().GetComponent<gates::IGate>();
    if (!gate) return;
    if (WasPassedBy(other.gameObject())) return;
    GatherRow(other, *gate, row_);
    const Candidate chosen = Choose(row_);
    for (const Candidate& c : row_)
        if (c.gate != chosen.gate) PassBy(c.collider->gameObject());
    // Off first: the gate's subscribers run inside PerformGateOperation, and nothing they do may
    // let a second gate in during this pass.
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    engine::StartRoutine(*this, ToggleCollider());
    chosen.gate->PerformGateOperation();
}

void CarCollision::GatherRow(engine::Collider& met, gates::IGate& metGate, std::vector<Candidate>& out) {
    out.clear();
    engine::Collider* car = _collider.Get();
    auto* physics = runtime().Find<engine::PhysicsService>();
    if (!car || !physics) {
        out.push_back({&met, &metGate, 0});
        return;
    }
    const engine::WorldShape carShape = car->ComputeWorldShape();
    const float carOverlap = WidthOverlap(carShape, met.ComputeWorldShape());
    out.push_back({&met, &metGate, std::max(carOverlap, 0.0f)});
    // Gates stand a gate's width apart at most: look that far round the car.
    const float radius = glm::length(carShape.half) + 5.0f;
    physics->OverlapSphere(carShape.center, radius, kAllLayers, found_, engine::QueryTriggers::Collide);
    for (engine::Collider* c : found_) {
        if (c == &met || c == car || !IsUsableGate(*c) || WasPassedBy(c->gameObject())) continue;
        gates::IGate* g = c->gameObject().GetComponent<gates::IGate>();
        if (!g) continue;
        // Every gate of the row is part of the choice, also one the car does not touch.
        const float overlap = WidthOverlap(carShape, c->ComputeWorldShape());
        if (overlap < 0) continue;
        out.push_back({c, g, overlap});
    }
}

const CarCollision::Candidate& CarCollision::Choose(const std::vector<Candidate>& row) {
    const Candidate* best = &row.front();
    for (const Candidate& c : row) {
        if (&c == best || c.overlap <= 0) continue;
        if (c.overlap > best->overlap + kStraddleTie) {
            best = &c;
        } else if (std::abs(c.overlap - best->overlap) <= kStraddleTie && c.gate->PriceChange() < best->gate->PriceChange()) {
            best = &c;
        }
    }
    return *best;
}

void CarCollision::PassBy(engine::GameObject& gate) {
    passedBy_.push_back(&gate);
    // It folds down into the road and goes: left standing, it would fill the view as the camera
    // behind the car passes through it.
    engine::Tween::ScaleY(gate, 0.0f, kFoldTime).SetEase(engine::Ease::InCubic).OnComplete([ref = engine::Ref<engine::GameObject>(&gate)] {
        if (engine::GameObject* g = ref.Get()) g->runtime().Destroy(g);
    });
}

bool CarCollision::WasPassedBy(const engine::GameObject& gate) {
    passedBy_.erase(std::remove_if(passedBy_.begin(), passedBy_.end(), [](const engine::Ref<engine::GameObject>& r) { return !r; }),
                    passedBy_.end());
    for (const auto& r : passedBy_)
        if (r.Get() == &gate) return true;
    return false;
}

engine::Routine CarCollision::ToggleCollider() {
    co_await engine::WaitSeconds(COLLIDER_PAUSE);
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(true);
}

TUNERUN_COMPONENT(CarCollision, "CarCollision");

}  // namespace game
