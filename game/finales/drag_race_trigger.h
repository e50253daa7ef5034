// DragRaceTrigger: the start of the drag strip; it prepares the race and runs the countdown.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class DragRaceTrigger : public engine::Component {
public:
    // onDragRaceStart
    static inline engine::Event<engine::Action> OnDragRacePreparation{"DragRaceTrigger.OnDragRacePreparation"};
    // the countdown has ended
    static inline engine::Event<> OnDragRaceStart{"DragRaceTrigger.OnDragRaceStart"};

    static void Describe(engine::TypeBuilder<DragRaceTrigger>&) {}
};

}  // namespace game
