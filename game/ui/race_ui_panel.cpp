#include "game/ui/race_ui_panel.h"

#include "engine/runtime/runtime.h"
#include "game/controllers/car_speed.h"
#include "game/finales/drag_race_trigger.h"

namespace game::ui {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

void RaceUIPanel::OnCreated() {
    SetActive(_countdownText, false);
    SetActive(_speedDial, false);
    SetActive(_speedometer, false);
}

void RaceUIPanel::OnStart() {
    subscriptions_.Add<&RaceUIPanel::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
}

void RaceUIPanel::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) {
    SetActive(_countdownText, true);
    SetActive(IsTapRace() ? _speedometer : _speedDial, true);
}

// The overlay serves every level; the level says which race it runs by what its car carries.
// Looked up once per race, not per frame.
bool RaceUIPanel::IsTapRace() const {
    for (const auto& o : runtime().AllObjects())
        if (!o->IsDestroyed() && o->ActiveInHierarchy())
            if (CarSpeed* c = o->GetComponent<CarSpeed>(); c && c->Enabled()) return true;
    return false;
}

TUNERUN_COMPONENT(RaceUIPanel, "RaceUIPanel");

}  // namespace game::ui
