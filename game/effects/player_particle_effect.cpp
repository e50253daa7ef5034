/*
 * Decides when the speed lines play from two states: linesWanted_, which the level start and the
 * finales set, and standing_, stepped each frame with this object's position. ApplySpeedLines
 * combines the two, so it has to run after a change to either one. A nitro boost goes round that
 * decision: its routine changes only the simulation speed and neither plays nor stops the lines.
 */
#include "game/effects/player_particle_effect.h"

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/managers/game_manager.h"
#include "game/pickups/nitro.h"
#include "tools/extensions/component_extensions.h"

namespace game {

using game::managers::GameManager;
using tools::extensions::ComponentExtensions;

void PlayerParticleEffect::OnStart() {
    // Without a manager only this subscription is skipped; linesWanted_ then stays false, as the
    // routine behind the level start is the one place that sets it.
    if (ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&PlayerParticleEffect::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    subscriptions_.Add<&PlayerParticleEffect::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    subscriptions_.Add<&PlayerParticleEffect::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&PlayerParticleEffect::NOS_OnNOSCollection>(NOS::OnNOSCollection, this);
}

void PlayerParticleEffect::GameManager_OnLevelStart() { engine::StartRoutine(*this, StartSpeedingEffectRoutine()); }

void PlayerParticleEffect::GarageLine_OnGarageLineCross() {
    linesWanted_ = false;
    ApplySpeedLines();
}

void PlayerParticleEffect::DragRaceTrigger_OnDragRacePreparation(engine::Action) {
    linesWanted_ = false;
    ApplySpeedLines();
}

void PlayerParticleEffect::OnUpdate() {
    const bool wasStanding = standing_.Standing();
    // Standing() is read before Step changes it, so this applies the lines only in the frame where
    // the car comes to a stand or drives off, not in every frame.
    if (standing_.Step(transform().Position(), runtime().GetTime().deltaTime) != wasStanding) ApplySpeedLines();
}

void PlayerParticleEffect::ApplySpeedLines() {
    engine::ParticleSystem* ps = _speedingEffect.Get();
    if (!ps) return;
    if (linesWanted_ && !standing_.Standing()) {
        ps->Play();
    } else if (ps->IsEmitting()) {
        ps->Stop();
    }
}

void PlayerParticleEffect::NOS_OnNOSCollection(float duration, float, float speedLineIncrement) {
    engine::StartRoutine(*this, NOSEffectRoutine(speedLineIncrement, duration));
}

// A finale reached before the wait is over does not hold the lines back: they start anyway.
engine::Routine PlayerParticleEffect::StartSpeedingEffectRoutine() {
    co_await engine::WaitSeconds(_startDelay);
    linesWanted_ = true;
    ApplySpeedLines();
}

// The increment replaces the simulation speed for the boost; each boost restores the speed of
// its own start, so the boost that ends last decides.
engine::Routine PlayerParticleEffect::NOSEffectRoutine(float speedLineIncrement, float duration) {
    engine::ParticleSystem* ps = _speedingEffect.Get();
    if (!ps) co_return;
    const float initialSpeed = ps->Main().SimulationSpeed();
    ps->Main().SetSimulationSpeed(speedLineIncrement);
    co_await engine::WaitSeconds(duration);
    // The reference is resolved again because the particle system may have gone during the wait.
    if ((ps = _speedingEffect.Get())) ps->Main().SetSimulationSpeed(initialSpeed);
}

TUNERUN_COMPONENT(PlayerParticleEffect, "PlayerParticleEffect");

}  // namespace game
