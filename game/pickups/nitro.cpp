#include "game/pickups/nitro.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace game {

void NOS::OnPlayerEntered(engine::Collider&) {
    OnNOSCollection.Raise(_duration, _fov, _speedLineIncrement);
    // The bottle is the trigger's parent; a trigger placed on its own goes by itself.
    engine::GameObject* bottle = gameObject().ParentObject();
    runtime().Destroy(bottle ? bottle : &gameObject());
}

TUNERUN_COMPONENT(NOS, "NOS");

}  // namespace game
