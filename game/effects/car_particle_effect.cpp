#include "game/effects/car_particle_effect.h"

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game {

using game::managers::GameManager;
using tools::extensions::ComponentExtensions;

void CarParticleEffect::OnStart() {
    if (ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&CarParticleEffect::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    subscriptions_.Add<&CarParticleEffect::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&CarParticleEffect::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&CarParticleEffect::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
    subscriptions_.Add<&CarParticleEffect::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
    subscriptions_.Add<&CarParticleEffect::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
}

void CarParticleEffect::GameManager_OnLevelStart() {
    levelStarted_ = true;
    // The car drives off from here (or, in the joystick level, may stand: then the smoke stops
    // once it has stood a moment).
    standing_.Restart();
    engine::StartRoutine(*this, StopSmokeEffectRoutine());
}

void CarParticleEffect::OnUpdate() {
    const bool wasStanding = standing_.Standing();
    if (standing_.Step(transform().Position(), runtime().GetTime().deltaTime) != wasStanding) ApplySmoke();
}

void CarParticleEffect::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    PlayGateEffect();
}

void CarParticleEffect::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    PlayGateEffect();
}

void CarParticleEffect::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int) {
    PlayGateEffect();
}

// The action that comes with the drift is the drift zone's own; the car's drifting motion calls it.
void CarParticleEffect::DriftTrigger_OnDrifting(engine::Vec3, engine::Vec3, engine::Action) { PlaySmokeEffects(); }

void CarParticleEffect::DragRaceTrigger_OnDragRaceStart() {
    PlaySmokeEffects();
    engine::StartRoutine(*this, StopSmokeEffectRoutine());
}

void CarParticleEffect::PlaySmokeEffects() {
    smokeWanted_ = true;
    ApplySmoke();
}

void CarParticleEffect::StopSmokeEffects() {
    smokeWanted_ = false;
    ApplySmoke();
}

void CarParticleEffect::ApplySmoke() {
    const bool on = smokeWanted_ && !(levelStarted_ && standing_.Standing());
    for (auto& smoke : _smokeEffects)
        if (engine::ParticleSystem* ps = smoke.Get()) {
            if (on) {
                ps->Play();
            } else if (ps->IsEmitting()) {
                ps->Stop();
            }
        }
}

void CarParticleEffect::PlayGateEffect() {
    if (engine::ParticleSystem* ps = _gateEffect.Get()) ps->Play();
}

// Several may wait at once (one from the level start, one from a drag race start); each stops all
// the smoke when its own wait is over, and particles in the air fade out by themselves.
engine::Routine CarParticleEffect::StopSmokeEffectRoutine() {
    co_await engine::WaitSeconds(_smokeDuration);
    StopSmokeEffects();
}

TUNERUN_COMPONENT(CarParticleEffect, "CarParticleEffect");

}  // namespace game
