// Cash: the cash pickup, whose value goes to the level's score when the car touches it.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class Cash : public engine::Component {
public:
    // value
    static inline engine::Event<float> OnCashCollection{"Cash.OnCashCollection"};

    static void Describe(engine::TypeBuilder<Cash>&) {}
};

}  // namespace game
