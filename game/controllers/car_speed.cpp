/*
 * Drives a tap race: the two trigger events open and close a gate, and each frame with the gate
 * open passes the tap value through TapRule, whose callback sets a top speed on the path follower.
 * The follower ramps its own speed toward that figure.
 */
#include "game/controllers/car_speed.h"

#include "engine/runtime/runtime.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/tap_rule.h"

namespace game {

void CarSpeed::OnStart() {
    subscriptions_.Add<&CarSpeed::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&CarSpeed::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

void CarSpeed::OnUpdate() {
    if (!_canInteract) return;
    const engine::Runtime& rt = runtime();
    // The callback blends between the two limits: with the defaults 20 and 40, a value of 0.5
    // gives 20 + 20 * 0.5 = 30.
    TapRule::Step(_initialValue, runtime().GetInput().PointerWentDown(), _userTapIncrement, _tapDecrement,
                   rt.GetTime().unscaledDeltaTime, [this](float value) {
                       // The path follower is authored with the car; without one the taps drive nothing.
                       if (controllers::PathFollowController* car = _pathFollowController.Get())
                           car->SetTopSpeed(_minTopSpeed + (_maxTopSpeed - _minTopSpeed) * value);
                   });
}

void CarSpeed::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_minTopSpeed < 0) ctx.Error(where + "._minTopSpeed", "a top speed cannot be below 0");
    if (_maxTopSpeed < 0) ctx.Error(where + "._maxTopSpeed", "a top speed cannot be below 0");
}

TUNERUN_COMPONENT(CarSpeed, "CarSpeed");

}  // namespace game
