/*
 * One looping scale tween, started at creation and killed on disable, makes the pulse.
 */
#include "game/ui/hint_text.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace game::ui {

void HintText::OnCreated() {
    // The authored scale is the base: 2 with a factor of 1.2 pulses between 2 and 2.4.
    const engine::Vec3 scale = transform().LocalScale();
    engine::Tween::Scale(gameObject(), scale * _targetScaleFactor, _scaleDuration)
        .SetLoops(-1, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear);
}

void HintText::OnDisabled() { engine::Tween::Kill(gameObject()); }

TUNERUN_COMPONENT(HintText, "HintText");

}  // namespace game::ui
