#include "game/finales/drag_race_trigger.h"

namespace game {
TUNERUN_COMPONENT(DragRaceTrigger, "DragRaceTrigger");
}  // namespace game
