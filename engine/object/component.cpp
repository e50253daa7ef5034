#include "engine/object/component.h"

#include "engine/data/type_info.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Runtime& Component::runtime() const { return owner_->runtime(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !owner_->IsDestroyed() && IsAlive();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || owner_->IsDestroyed() || !owner_->ActiveInHierarchy()) return;
    Runtime& rt = owner_->runtime();
    if (on) {
        rt.EnableComponent(*this);
    } else {
        rt.DisableComponent(*this);
    }
}

const char* Component::TypeName() const { return type_ ? type_->name.c_str() : "Component"; }

}  // namespace engine
