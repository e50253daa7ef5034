#include "game/pickups/cash_burst.h"

#include "engine/object/game_object.h"
#include "game/pickups/cash_burst_pool.h"

namespace game {

void CashVfx::OnCreated() { _particleSystem = gameObject().GetComponent<engine::ParticleSystem>(); }

void CashVfx::OnEnabled() { engine::StartRoutine(*this, DisableParticleSystem()); }

engine::Routine CashVfx::DisableParticleSystem() {
    engine::ParticleSystem* ps = _particleSystem.Get();
    co_await engine::WaitSeconds(ps ? ps->Main().Duration() : 0.0f);
    // Back to the pool it came from; a copy whose pool is gone just switches off.
    if (auto pool = CashVfxPool::Instance()) {
        pool->ReturnToPool(this);
    } else {
        gameObject().SetActive(false);
    }
}

TUNERUN_COMPONENT(CashVfx, "CashVfx");

}  // namespace game
