/*
 * Hands listeners the race's start as an action that goes through a checked reference, so a call
 * made after the trigger has gone does nothing.
 */
#include "game/finales/drag_race_trigger.h"

#include "engine/object/object.h"

namespace game {

void DragRaceTrigger::OnPlayerEntered(engine::Collider&) {
    // With no listener, nobody could call the action, so none is made.
    if (!OnDragRacePreparation.HasSubscribers()) return;
    engine::Ref<DragRaceTrigger> self(this);
    OnDragRacePreparation.Raise(engine::Action([self] {
        if (DragRaceTrigger* trigger = self.Get()) trigger->StartDragRace();
    }));
}

void DragRaceTrigger::StartDragRace() {
    if (OnDragRaceStart.HasSubscribers()) OnDragRaceStart.Raise();
}

TUNERUN_COMPONENT(DragRaceTrigger, "DragRaceTrigger");

}  // namespace game
