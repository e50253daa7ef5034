// CarGear: gear shifting in a gear race, where a tap at the right moment on the speed dial
// shifts up.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class CarGear : public engine::Component {
public:
    // gear, onEnableInteraction, onValidShift, onInvalidShift
    static inline engine::Event<int, engine::Action, engine::Action, engine::Action> OnGearShift{"CarGear.OnGearShift"};

    static void Describe(engine::TypeBuilder<CarGear>&) {}
};

}  // namespace game
