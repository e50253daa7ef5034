/*
 * Registers the AutoplayGoal component with the engine under its name.
 */
#include "game/autoplay/autoplay_goal.h"

namespace game::autoplay {

TUNERUN_COMPONENT(AutoplayGoal, "AutoplayGoal");

}  // namespace game::autoplay
