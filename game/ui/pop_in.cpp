/*
 * The authored scale is captured once at creation, and both enabling and disabling stop the
 * running tween before setting a scale, so replays start from the same size.
 */
#include "game/ui/pop_in.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace game::ui {

void PopIn::OnCreated() { size_ = transform().LocalScale(); }

void PopIn::OnEnabled() {
    engine::Tween::Kill(gameObject());
    transform().SetLocalScale(size_ * _fromScale);
    engine::Tween::Scale(gameObject(), size_, _duration).SetDelay(_delay).SetEase(engine::Ease::OutBack);
}

void PopIn::OnDisabled() {
    engine::Tween::Kill(gameObject());
    transform().SetLocalScale(size_);
}

TUNERUN_COMPONENT(PopIn, "PopIn");

}  // namespace game::ui
