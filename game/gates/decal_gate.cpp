#include "game/gates/decal_gate.h"

namespace game::gates {
TUNERUN_COMPONENT(DecalGate, "DecalGate");
}  // namespace game::gates
