/*
 * Registers the pool component; the pooling itself comes from its base template.
 */
#include "game/pickups/cash_vfx_pool.h"

namespace game {
TUNERUN_COMPONENT(CashVfxPool, "CashVfxPool");
}  // namespace game
