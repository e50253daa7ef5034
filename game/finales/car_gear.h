// CarGear: the gears of the player's car in a gear race. From the race's start each tap shifts
// up one gear, from 1 to the gearbox's last, and raises OnGearShift with three actions: the dial
// judges the shift by its needle and calls back either onValidShift or onInvalidShift at once,
// and onEnableInteraction once its needle is back at rest, which allows the next shift. Taps
// before the start, while the needle returns, in the top gear and after the finish line are
// ignored. The shifts act on the dial only: nothing listens to the car's own instance events.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "game/finales/gearbox.h"

namespace game {

class CarGear : public engine::Component {
public:
    // gear, onEnableInteraction, onValidShift, onInvalidShift
    static inline engine::Event<int, engine::Action, engine::Action, engine::Action> OnGearShift{"CarGear.OnGearShift"};

    // The current gear's top speed from the car's gearbox: at the race start and after each shift.
    engine::Event<float> OnTopSpeedChange{"CarGear.OnTopSpeedChange"};
    engine::Event<> OnValidShift{"CarGear.OnValidShift"};
    // _invalidShiftPenaltyFactor
    engine::Event<float> OnInvalidShift{"CarGear.OnInvalidShift"};

    int CurrentGear() const { return _currentGear; }
    bool CanInteract() const { return _canInteract; }
    bool HasRaceEnded() const { return _hasRaceEnded; }
    const GearBoxSO* GearBox() const { return _gearBoxSo; }

    static void Describe(engine::TypeBuilder<CarGear>& t) {
        t.Field("_gearBoxSo", &CarGear::_gearBoxSo)
            .Field("_invalidShiftPenaltyFactor", &CarGear::_invalidShiftPenaltyFactor)
            .Check(&CarGear::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DragRaceTrigger_OnDragRaceStart();
    void DragLineTrigger_OnDragLineCross() { _hasRaceEnded = true; }
    void EnableInteraction() { _canInteract = true; }
    void ValidShift() { OnValidShift.Raise(); }
    void InvalidShift() { OnInvalidShift.Raise(_invalidShiftPenaltyFactor); }
    void RaiseTopSpeed();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    const GearBoxSO* _gearBoxSo = nullptr;
    float _invalidShiftPenaltyFactor = 0.5f;
    int _currentGear = 1;
    bool _canInteract = false;
    bool _hasRaceEnded = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
