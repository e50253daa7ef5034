// RaceUIPanel: the race overlay. It keeps the countdown text and the race dials hidden from the
// level's start; at the race's preparation it shows the countdown text (which starts counting
// as it first appears) and then the dial of the level's race: the speedometer when the player's
// car is driven by taps (it carries CarSpeed), the gear dial otherwise.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace game::ui {

class RaceUIPanel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<RaceUIPanel>& t) {
        t.Field("_countdownText", &RaceUIPanel::_countdownText)
            .Field("_speedDial", &RaceUIPanel::_speedDial)
            .Field("_speedometer", &RaceUIPanel::_speedometer);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart);
    bool IsTapRace() const;

    engine::Ref<engine::GameObject> _countdownText;
    // The gear race's dial, and the tap race's speedometer.
    engine::Ref<engine::GameObject> _speedDial;
    engine::Ref<engine::GameObject> _speedometer;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
