/*
 * Writes the label once, at start, from the stored level count; a count that changes afterwards
 * does not alter the text already shown.
 */
#include "game/ui/level_number_text.h"

#include <string>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "game/helpers/const_utils.h"

namespace game::ui {

void LevelNumberText::OnStart() {
    const int level = runtime().Settings().GetInt(helpers::ConstUtils::IN_GAME_LEVEL_COUNT, 1);
    if (auto* label = gameObject().GetComponent<engine::TextLabel>()) label->SetText("LEVEL " + std::to_string(level));
}

TUNERUN_COMPONENT(LevelNumberText, "LevelNumberText");

}  // namespace game::ui
