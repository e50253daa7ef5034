#include "game/gates/bad_parts_gate.h"

namespace game::gates {
TUNERUN_COMPONENT(BadPartsGate, "BadPartsGate");
}  // namespace game::gates
