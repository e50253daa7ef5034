#include "game/pickups/nos.h"

namespace game {
TUNERUN_COMPONENT(NOS, "NOS");
}  // namespace game
