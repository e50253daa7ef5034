#include "game/finales/drift_trigger.h"

namespace game {
TUNERUN_COMPONENT(DriftTrigger, "DriftTrigger");
}  // namespace game
