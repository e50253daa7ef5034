/*
 * Holds the component's TUNERUN_COMPONENT line; its behaviour is in the header.
 */
#include "game/finales/drag_line_trigger.h"

namespace game {
TUNERUN_COMPONENT(DragLineTrigger, "DragLineTrigger");
}  // namespace game
