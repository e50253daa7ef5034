/*
 * Gives a component access to its owner's transform and runtime, and passes changes of its own
 * switch to the owner's host.
 */
#include "engine/object/component.h"

#include "engine/object/game_object.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Runtime& Component::runtime() const { return owner_->runtime(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !owner_->IsDestroyed() && IsAlive();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so switching a component on an inactive object is remembered
    // without calling the host.
    if (!owner_ || owner_->IsDestroyed() || !owner_->ActiveInHierarchy()) return;
    ObjectHost& host = *owner_->host_;
    if (on) {
        host.EnableComponent(*this);
    } else {
        host.DisableComponent(*this);
    }
}

}  // namespace engine
