/*
 * Tests the stored level count once, at creation; a missing count reads as 1 and keeps the object.
 */
#include "game/ui/first_level_only.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/helpers/const_utils.h"

namespace game::ui {

void FirstLevelOnly::OnCreated() {
    if (runtime().Settings().GetInt(helpers::ConstUtils::IN_GAME_LEVEL_COUNT, 1) > 1) gameObject().SetActive(false);
}

TUNERUN_COMPONENT(FirstLevelOnly, "FirstLevelOnly");

}  // namespace game::ui
