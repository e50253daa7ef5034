/*
 * Registers CashVfxPool as a component; its own code is in the header.
 */
#include "game/pickups/cash_burst_pool.h"

namespace game {
TUNERUN_COMPONENT(CashVfxPool, "CashVfxPool");
}  // namespace game
