// Garage: the garage at the end of a garage level. Its door is an animation: the garage line
// sets the animator's trigger "Open" (each crossing sets it again), and the authored clip swings
// the door up and holds it open.
#pragma once

#include "engine/anim/animator.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game {

class Garage : public engine::Component {
public:
    // The animator's identifier of the trigger "Open".
    static const int Open;

    void OpenDoor();

    static void Describe(engine::TypeBuilder<Garage>& t) { t.Field("_animator", &Garage::_animator); }

protected:
    void OnStart() override;

private:
    void GarageLine_OnGarageLineCross() { OpenDoor(); }

    engine::Ref<engine::Animator> _animator;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
