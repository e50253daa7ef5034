/*
 * Plays a slide-in once, at creation.
 */
#include "game/car/car_part_feedback.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace game {

void CarPartFeedback::OnCreated() {
    // The authored place must be read before the next line overwrites it, as it is the slide's
    // target.
    _targetPosition = transform().LocalPosition();
    transform().SetLocalPosition(_initialPosition);
    engine::Tween::LocalMove(gameObject(), _targetPosition, _moveDuration).SetEase(engine::Ease::InSine);
}

TUNERUN_COMPONENT(CarPartFeedback, "CarPartFeedback");

}  // namespace game
