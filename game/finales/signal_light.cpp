#include "game/finales/signal_light.h"

#include "game/finales/drag_race_trigger.h"

namespace game {

namespace {

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color kGreen{0, 1, 0, 1};

}  // namespace

void SignalLight::OnStart() {
    subscriptions_.Add<&SignalLight::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
}

void SignalLight::DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart) {
    // A second preparation while counting starts a second countdown; both call the newest action.
    onCountdownComplete = onDragRaceStart;
    engine::StartRoutine(*this, CountdownSignalRoutine());
}

engine::Routine SignalLight::CountdownSignalRoutine() {
    Light(0, kRed);
    co_await engine::WaitSeconds(1);
    Light(1, kYellow);
    co_await engine::WaitSeconds(1);
    Light(2, kGreen);
    co_await engine::WaitSeconds(1);
    onCountdownComplete();
}

// A strip authored with fewer lights keeps the countdown's timing with the lights it has.
void SignalLight::Light(size_t index, const engine::Color& color) {
    if (index >= _signalLights.size()) return;
    if (tools::helpers::MaterialPropertyOverride* light = _signalLights[index].Get()) light->SetColorProperty("_Color", color, 0);
}

TUNERUN_COMPONENT(SignalLight, "SignalLight");

}  // namespace game
