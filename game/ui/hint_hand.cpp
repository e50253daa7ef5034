/*
 * A single looping tween, started at creation and killed on disable, does all the work.
 */
#include "game/ui/hint_hand.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace game::ui {

void HintHand::OnCreated() {
    engine::Tween::LocalMoveX(gameObject(), _targetPositionOnX, _moveDuration)
        .SetLoops(-1, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear);
}

// A loop count of -1 never ends by itself, so this kill is what stops the slide.
void HintHand::OnDisabled() { engine::Tween::Kill(gameObject()); }

TUNERUN_COMPONENT(HintHand, "HintHand");

}  // namespace game::ui
