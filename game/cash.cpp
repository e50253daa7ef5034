#include "game/cash.h"

namespace game {
TUNERUN_COMPONENT(Cash, "Cash");
}  // namespace game
