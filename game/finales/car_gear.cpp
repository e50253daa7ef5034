#include "game/finales/car_gear.h"

#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/runtime/runtime.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"

namespace game {

void CarGear::OnStart() {
    _currentGear = 1;
    subscriptions_.Add<&CarGear::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&CarGear::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

void CarGear::OnUpdate() {
    if (_hasRaceEnded) return;
    // The gearbox is authored with the car; a car without one has no gears to shift.
    if (!_gearBoxSo || _currentGear >= _gearBoxSo->TotalGear()) return;
    if (!runtime().GetInput().PointerWentDown()) return;
    if (!_canInteract) return;

    _canInteract = false;
    ++_currentGear;
    if (OnGearShift.HasSubscribers()) {
        // The actions reach the car through a checked reference: a dial that calls back after
        // the car has gone does nothing.
        engine::Ref<CarGear> self(this);
        OnGearShift.Raise(
            _currentGear, engine::Action([self] { if (CarGear* c = self.Get()) c->EnableInteraction(); }),
            engine::Action([self] { if (CarGear* c = self.Get()) c->ValidShift(); }),
            engine::Action([self] { if (CarGear* c = self.Get()) c->InvalidShift(); }));
    }
    RaiseTopSpeed();
}

void CarGear::DragRaceTrigger_OnDragRaceStart() {
    RaiseTopSpeed();
    _canInteract = true;
}

void CarGear::RaiseTopSpeed() {
    if (OnTopSpeedChange.HasSubscribers() && _gearBoxSo) OnTopSpeedChange.Raise(_gearBoxSo->SpeedOf(_currentGear));
}

void CarGear::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_invalidShiftPenaltyFactor < 0) ctx.Error(where + "._invalidShiftPenaltyFactor", "the penalty factor cannot be below 0");
}

TUNERUN_COMPONENT(CarGear, "CarGear");

}  // namespace game
