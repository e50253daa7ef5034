#include "game/autoplay/steering.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/path/road_path.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay_goal.h"
#include "game/controllers/path_follow_controller.h"
#include "game/controllers/runner_controller.h"

namespace game::autoplay {

namespace {

// The steering finger's id: far from the ids input scripts use.
constexpr int kFinger = 9;
// Half the width of a gate's volume plus half the car's: closer than this, the car is in the gate.
constexpr float kGateReach = 2.2f + 0.9f;
// The steering's touch gain (RunnerController's _touchSpeed default): metres per screen width
// per second.
constexpr float kTouchSpeed = 500.0f;

bool Wanted(Goal g) { return g == Goal::Take || g == Goal::Collect; }
bool IsGate(Goal g) { return g == Goal::Take; }

}  // namespace

bool Steering::FindCar(engine::Runtime& rt) {
    if (follower_ && runner_ && road_) return true;
    follower_ = nullptr;
    runner_ = nullptr;
    road_ = nullptr;
    items_.clear();
    // Only live scene objects: prefab templates are inactive copies that never drive.
    for (const auto& o : rt.AllObjects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        if (auto* r = o->GetComponent<controllers::RunnerController>()) {
            engine::GameObject* parent = o->ParentObject();
            auto* f = parent ? parent->GetComponent<controllers::PathFollowController>() : nullptr;
            if (f) {
                runner_ = r;
                follower_ = f;
                break;
            }
        }
    }
    if (!follower_) return false;
    // The car's road: the levels name it "Road" (the car's _path points there).
    if (engine::GameObject* road = rt.FindObject("Road")) road_ = road->GetComponent<engine::RoadPath>();
    if (!road_) return false;
    CollectItems(rt);
    return true;
}

void Steering::CollectItems(engine::Runtime& rt) {
    const engine::RoadPath& road = *road_;
    const engine::Transform& rt_ = road.transform();
    for (const auto& o : rt.AllObjects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        // What each gate and pickup is to the player is authored on its prefab.
        const AutoplayGoal* goal = o->GetComponent<AutoplayGoal>();
        if (!goal || goal->GetGoal() == Goal::Pass) continue;
        const Goal what = goal->GetGoal();
        const engine::Vec3 p = o->transform().Position();
        const float d = road.GetClosestDistanceAlongPath(p);
        const engine::BezierPath::Pose pose = road.Path().PoseAtDistance(d);
        const engine::Vec3 centre = rt_.TransformPoint(pose.position);
        const engine::Vec3 right = rt_.Rotation() * (pose.rotation * engine::Vec3(1, 0, 0));
        items_.push_back({what, o.get(), d, glm::dot(p - centre, right)});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
}

float Steering::ChooseTarget(float distance, float offset, float speed) const {
    const float v = std::max(speed, 1.0f);
    // Can the car get from (d0, x0) to (d1, x1) at its sideways speed?
    auto reachable = [v](float d0, float x0, float d1, float x1) {
        return std::abs(x1 - x0) <= kSideSpeed * (d1 - d0) / v + 0.3f;
    };
    const Item* want = nullptr;
    const Item* bad = nullptr;
    for (const Item& it : items_) {
        if (it.distance <= distance + 0.5f) continue;
        if (it.distance > distance + kLookAhead) break;
        if (!it.object) continue;  // collected or gone through
        if (it.goal == Goal::Avoid) {
            if (!bad && (!want || it.distance <= want->distance + 0.5f)) bad = &it;
            continue;
        }
        if (!Wanted(it.goal)) continue;
        if (!want) {
            if (reachable(distance, offset, it.distance, it.offset)) want = &it;
            continue;
        }
        // A pickup is worth taking only if the first gate after it can still be made from there.
        if (IsGate(it.goal)) {
            if (!IsGate(want->goal) && !reachable(want->distance, want->offset, it.distance, it.offset) &&
                reachable(distance, offset, it.distance, it.offset))
                want = &it;
            break;
        }
    }
    float target = want ? want->offset : offset;
    // Keep clear of a bad gate that stands in the way.
    if (bad && (!want || bad->distance <= want->distance + 0.5f) && std::abs(target - bad->offset) < kGateReach)
        target = bad->offset > 0 ? bad->offset - kGateReach - 0.3f : bad->offset + kGateReach + 0.3f;
    return target;
}

void Steering::Lift(engine::Runtime& rt) {
    if (!down_) return;
    rt.GetInput().FeedTouchUp(kFinger, finger_);
    down_ = false;
}

void Steering::Step(engine::Runtime& rt, double) {
    if (!FindCar(rt)) {
        down_ = false;  // the scene went, and the finger with it
        return;
    }
    controllers::PathFollowController& car = *follower_;
    // Once a finale has taken the steering away the finger goes: a finger held through a race
    // would be the race's own taps (the first one a shift or a tap of its own).
    if (!car.CanFollow() || car.HasReachedEnd() || !runner_->CanControl()) {
        Lift(rt);
        return;
    }
    engine::Input& input = rt.GetInput();
    const float width = float(input.ScreenWidth());
    if (!down_) {
        finger_ = {width * 0.5f, float(input.ScreenHeight()) * 0.22f};
        input.FeedTouchDown(kFinger, finger_);
        down_ = true;
        return;
    }
    const float x = runner_->transform().LocalPosition().x;
    const float band = runner_->HorizontalRange();
    const float target = std::clamp(ChooseTarget(car.DistanceTravelled(), x, car.CurrentSpeed()), -band, band);
    const float dt = std::max(rt.GetTime().deltaTime, 1e-3f);
    const float step = std::clamp(target - x, -kSideSpeed * dt, kSideSpeed * dt);
    if (std::abs(step) < 1e-3f) return;
    // The car moves by dt x gain x (dx / width), so this finger movement moves it by `step`.
    const float dx = step * width / (kTouchSpeed * dt);
    if (finger_.x + dx < width * 0.03f || finger_.x + dx > width * 0.97f) {
        Lift(rt);  // a new grip in the middle of the screen, next frame
        return;
    }
    finger_.x += dx;
    input.FeedTouchMove(kFinger, finger_);
}

}  // namespace game::autoplay
