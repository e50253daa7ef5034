#include "game/pickups/cash.h"

namespace game {
TUNERUN_COMPONENT(Cash, "Cash");
}  // namespace game
