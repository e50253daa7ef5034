#include "game/pickups/cash.h"

#include "engine/runtime/runtime.h"
#include "game/pickups/cash_burst_pool.h"

namespace game {

void Cash::OnPlayerEntered(engine::Collider&) {
    OnCashCollection.Raise(_value);
    // Level scenes always hold a pool; a scene without one (or a pool without its template)
    // collects the cash without the burst.
    if (CashVfx* burst = CashVfxPool::Burst()) {
        burst->transform().SetPosition(transform().Position());
        burst->gameObject().SetActive(true);
    }
    runtime().Destroy(&gameObject());
}

TUNERUN_COMPONENT(Cash, "Cash");

}  // namespace game
