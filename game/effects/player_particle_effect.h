// PlayerParticleEffect: the speed lines that stream past the car. They start a moment after the
// level starts, run at the nitro's speed-line value for a boost (then back at the speed they had
// at the pickup), and stop at the garage line and at the drag strip, where the car slows down.
// Between those they only stream while the car moves: a car that stands (waiting for the
// joystick's first drag, stopped for a drift) shows none, and they come back when it drives on.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/particles/particle_system.h"
#include "engine/routine/routine.h"
#include "game/effects/standing_watch.h"

namespace game {

class PlayerParticleEffect : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PlayerParticleEffect>& t) {
        t.Field("_speedingEffect", &PlayerParticleEffect::_speedingEffect)
            .Field("_startDelay", &PlayerParticleEffect::_startDelay);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void GameManager_OnLevelStart();
    void GarageLine_OnGarageLineCross();
    void DragRaceTrigger_OnDragRacePreparation(engine::Action onDragRaceStart);
    void NOS_OnNOSCollection(float duration, float fov, float speedLineIncrement);

    // Plays or stops the lines as the events want them and the car's motion allows them.
    void ApplySpeedLines();

    engine::Routine StartSpeedingEffectRoutine();
    engine::Routine NOSEffectRoutine(float speedLineIncrement, float duration);

    engine::Ref<engine::ParticleSystem> _speedingEffect;
    float _startDelay = 1.5f;

    bool linesWanted_ = false;
    StandingWatch standing_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
