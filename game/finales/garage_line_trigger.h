// GarageLineTrigger: the garage line; the garage door opens once the car crosses it.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class GarageLineTrigger : public engine::Component {
public:
    // the car crossed the garage line
    static inline engine::Event<> OnGarageLineCross{"GarageLineTrigger.OnGarageLineCross"};

    static void Describe(engine::TypeBuilder<GarageLineTrigger>&) {}
};

}  // namespace game
