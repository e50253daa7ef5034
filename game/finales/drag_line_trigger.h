// DragLineTrigger: the finish line of the drag strip. Crossing it ends the race: the gears and
// the tapping stop, the dial and the speedometer go, the player camera comes back.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/finales/finish_line_trigger.h"

namespace game {

class DragLineTrigger final : public FinishLineTrigger {
public:
    // the car crossed the drag finish line
    static inline engine::Event<> OnDragLineCross{"DragLineTrigger.OnDragLineCross"};

    static void Describe(engine::TypeBuilder<DragLineTrigger>&) {}

protected:
    void OnLineCross() override { OnDragLineCross.Raise(); }
};

}  // namespace game
