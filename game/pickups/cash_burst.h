// CashVfx: the burst of notes where a cash pickup was collected. It lives in CashVfxPool: each
// time a pickup takes it out and switches it on, its particle system plays (on awake), and after
// the system's duration it goes back to the pool.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/particles/particle_system.h"
#include "engine/routine/routine.h"

namespace game {

class CashVfx : public engine::Component {
public:
    CashVfx() { SkipFrameUpdates(); }

    engine::ParticleSystem* ParticleSystem() const { return _particleSystem.Get(); }

    static void Describe(engine::TypeBuilder<CashVfx>&) {}

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    engine::Routine DisableParticleSystem();

    engine::Ref<engine::ParticleSystem> _particleSystem;
};

}  // namespace game
