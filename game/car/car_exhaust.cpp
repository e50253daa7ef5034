/*
 * Changes the flames' Z scale for a boost, with one routine per pickup. Creation gathers the child
 * objects that the routines walk; each routine holds its own recorded scales across its wait.
 */
#include "game/car/car_exhaust.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/pickups/nitro.h"

namespace game {

namespace {
constexpr float kFlameTweenSeconds = 0.1f;
// Up to this many flames the routine keeps the scales it records inline (no allocation per boost).
constexpr size_t kInlineFlames = 8;
}  // namespace

void CarExhaust::OnCreated() {
    for (engine::Transform* child : transform().Children()) _exhaustEffects.push_back(&child->gameObject());
}

void CarExhaust::OnStart() { subscriptions_.Add<&CarExhaust::NOS_OnNOSCollection>(NOS::OnNOSCollection, this); }

void CarExhaust::NOS_OnNOSCollection(float duration, float, float) {
    engine::StartRoutine(*this, NOSEffectRoutine(duration));
}

engine::Routine CarExhaust::NOSEffectRoutine(float duration) {
    float inlineScales[kInlineFlames];
    std::vector<float> spill;
    const size_t n = _exhaustEffects.size();
    if (n > kInlineFlames) spill.resize(n);
    // Eight flames use the array, nine the vector. Both are locals of the coroutine, so this
    // pointer stays valid across the wait.
    float* initialZScaleValue = n > kInlineFlames ? spill.data() : inlineScales;

    for (size_t i = 0; i < n; ++i) {
        engine::GameObject* flame = _exhaustEffects[i].Get();
        initialZScaleValue[i] = flame ? flame->transform().LocalScale().z : 1.0f;
        if (flame) engine::Tween::ScaleZ(*flame, _nosZScaleValue, kFlameTweenSeconds);
    }
    co_await engine::WaitSeconds(duration);
    // The references are looked up again because a flame may be gone after the wait. Index i still
    // means the same flame, as the list is filled only at creation.
    for (size_t i = 0; i < n; ++i)
        if (engine::GameObject* flame = _exhaustEffects[i].Get())
            engine::Tween::ScaleZ(*flame, initialZScaleValue[i], kFlameTweenSeconds);
}

TUNERUN_COMPONENT(CarExhaust, "CarExhaust");

}  // namespace game
