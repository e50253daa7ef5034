/*
 * Plays a scale bounce for three kinds of gate event and counts the bounces still running. The
 * handlers drop the event's details and call ScaleEffect; each tween's completion comes back
 * through BounceEnded, which restores the scale recorded at creation once the count reaches zero.
 */
#include "game/car/car_effect.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"

namespace game {

void CarEffect::OnCreated() { restingScale_ = transform().LocalScale(); }

void CarEffect::OnStart() {
    subscriptions_.Add<&CarEffect::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&CarEffect::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&CarEffect::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
}

// The completion callbacks hold a bare pointer to this component, so the tweens must not outlive
// it.
void CarEffect::OnDestroyed() { engine::Tween::Kill(gameObject()); }

void CarEffect::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) { ScaleEffect(); }

void CarEffect::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) { ScaleEffect(); }

void CarEffect::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int) {
    ScaleEffect();
}

void CarEffect::ScaleEffect() {
    ++runningBounces_;
    // With a factor of 1.2, a bounce from 1 peaks at 1.2, but one started at 1.1 peaks at 1.32 and
    // returns only to 1.1.
    engine::Tween::Scale(gameObject(), transform().LocalScale() * _scaleFactor, _scaleDuration)
        .SetLoops(2, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { BounceEnded(); });
}

void CarEffect::BounceEnded() {
    if (--runningBounces_ > 0) return;
    runningBounces_ = 0;
    transform().SetLocalScale(restingScale_);
}

TUNERUN_COMPONENT(CarEffect, "CarEffect");

}  // namespace game
