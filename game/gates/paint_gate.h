// PaintGate: the gate that recolours the car's body and parts as the car drives through it.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game::gates {

class PaintGate : public engine::Component {
public:
    // bodyColor, partsColor, paintDuration (seconds)
    static inline engine::Event<engine::Color, engine::Color, float> OnPaintGateEntry{"PaintGate.OnPaintGateEntry"};

    static void Describe(engine::TypeBuilder<PaintGate>&) {}
};

}  // namespace game::gates
