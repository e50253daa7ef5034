#include "game/gates/paint_gate.h"

namespace game::gates {
TUNERUN_COMPONENT(PaintGate, "PaintGate");
}  // namespace game::gates
