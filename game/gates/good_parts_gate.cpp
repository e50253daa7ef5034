#include "game/gates/good_parts_gate.h"

namespace game::gates {
TUNERUN_COMPONENT(GoodPartsGate, "GoodPartsGate");
}  // namespace game::gates
