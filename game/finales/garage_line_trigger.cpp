/*
 * Registers the garage line's component; its behaviour is inline in the header.
 */
#include "game/finales/garage_line_trigger.h"

namespace game {
TUNERUN_COMPONENT(GarageLineTrigger, "GarageLineTrigger");
}  // namespace game
