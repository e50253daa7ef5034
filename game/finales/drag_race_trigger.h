// DragRaceTrigger: the start of the drag strip. When the player's car enters it the race is
// prepared (OnDragRacePreparation): the car stops, steering goes, the race overlay comes up and
// the start lights count down. The event hands out the race's start as an action, which only the
// start lights call when their countdown ends; each call raises OnDragRaceStart once. The trigger
// never disarms: each entry prepares a new race with a new action.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "game/helpers/player_trigger.h"

namespace game {

class DragRaceTrigger final : public helpers::PlayerTrigger {
public:
    // onDragRaceStart
    static inline engine::Event<engine::Action> OnDragRacePreparation{"DragRaceTrigger.OnDragRacePreparation"};
    // the countdown has ended
    static inline engine::Event<> OnDragRaceStart{"DragRaceTrigger.OnDragRaceStart"};

    static void Describe(engine::TypeBuilder<DragRaceTrigger>&) {}

protected:
    void OnPlayerEntered(engine::Collider& car) override;

private:
    void StartDragRace();
};

}  // namespace game
