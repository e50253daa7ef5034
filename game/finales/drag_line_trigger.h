// DragLineTrigger: the finish line of the drag strip.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class DragLineTrigger : public engine::Component {
public:
    // the car crossed the drag finish line
    static inline engine::Event<> OnDragLineCross{"DragLineTrigger.OnDragLineCross"};

    static void Describe(engine::TypeBuilder<DragLineTrigger>&) {}
};

}  // namespace game
