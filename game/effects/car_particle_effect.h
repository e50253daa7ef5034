// CarParticleEffect: the car's smoke and its gate burst. The smoke (which plays from the moment
// the car is made, as the car waits revving at the start) stops a little after the level starts;
// it puffs up again when the car swings into its parking pose at a drift, and at a drag race's
// start, where it stops again shortly after. Every parts gate and decal gate bursts the gate
// effect; paint gates and pickups do not.
//
// Smoke belongs to a moving car: from the level's start on it stops while the car stands (its
// model, which the effects ride on, is still: waiting for the joystick's first drag, parked after
// a drift) and starts again when the car moves, as long as the events above still want it. The
// revving smoke before the start is the start screen's.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/particles/particle_system.h"
#include "engine/routine/routine.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/effects/standing_watch.h"
#include "game/parts/decal_position.h"

namespace game {

class CarParticleEffect : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CarParticleEffect>& t) {
        t.Field("_smokeEffects", &CarParticleEffect::_smokeEffects)
            .Field("_smokeDuration", &CarParticleEffect::_smokeDuration)
            .Field("_gateEffect", &CarParticleEffect::_gateEffect);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void GameManager_OnLevelStart();
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO* partName, const CarPartVariantSO* partVariant, float price);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO* partName, const CarPartVariantSO* partVariant, float price);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset* texture, gates::DecalPosition decalPosition, float price,
                                    int blinkCount);
    void DriftTrigger_OnDrifting(engine::Vec3 carPosition, engine::Vec3 carRotation, engine::Action onConfettiEffect);
    void DragRaceTrigger_OnDragRaceStart();

    void PlaySmokeEffects();
    void StopSmokeEffects();
    // Plays or stops the smoke as the events want it and the car's motion allows it.
    void ApplySmoke();
    void PlayGateEffect();
    engine::Routine StopSmokeEffectRoutine();

    std::vector<engine::Ref<engine::ParticleSystem>> _smokeEffects;
    float _smokeDuration = 2;
    engine::Ref<engine::ParticleSystem> _gateEffect;

    bool smokeWanted_ = true;  // the smoke plays from the car's making
    bool levelStarted_ = false;
    StandingWatch standing_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
