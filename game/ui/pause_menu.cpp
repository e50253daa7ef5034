/*
 * Freezes the run by setting the time scale to 0 and puts the old scale back on resume, with
 * paused_ guarding both directions. Open and the Escape key meet in Pause and differ only in
 * whether the quit hint may show. OnPause and OnResume are raised last, so their listeners find
 * the flag, clock and panel already changed.
 */
#include "game/ui/pause_menu.h"

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "tools/helpers/vibration_utils.h"

namespace game::ui {

using tools::helpers::VibrationUtils;

namespace {
const engine::Color kVibrationOn{0.2f, 0.75f, 0.35f, 1};
const engine::Color kVibrationOff{0.35f, 0.37f, 0.42f, 1};
}  // namespace

void PauseMenu::OnAwake() {
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    ShowVibrationStatus();
}

void PauseMenu::OnUpdate() {
    if (!runtime().GetInput().GetKeyDown(engine::Key::Escape)) return;
    if (!paused_) {
        Pause(true);
    } else if (runtime().CanQuit()) {
        runtime().RequestQuit();
    } else {
        Resume();  // in a browser the second Escape goes back to the game
    }
}

void PauseMenu::OnDestroyed() {
    // Only while paused: at other times the saved scale is the default 1 or left from an earlier
    // pause, and would overwrite the current one.
    if (paused_) runtime().SetTimeScale(timeScaleBefore_);
}

void PauseMenu::Open() { Pause(false); }

void PauseMenu::Pause(bool byEscape) {
    // A repeated call would save the frozen scale 0 as the one to restore, and Resume would then
    // leave the game standing still.
    if (paused_) return;
    paused_ = true;
    timeScaleBefore_ = runtime().GetTime().timeScale;
    runtime().SetTimeScale(0);
    ShowVibrationStatus();
    // The hint is set either way, so one left on by an earlier Escape goes off when the button
    // opens the menu.
    if (engine::GameObject* hint = _quitHint.Get()) hint->SetActive(byEscape && runtime().CanQuit());
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(true);
    OnPause.Raise();
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    runtime().SetTimeScale(timeScaleBefore_);
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    OnResume.Raise();
}

void PauseMenu::ToggleVibration() {
    VibrationUtils::SetVibrationStatus(VibrationUtils::IsVibrationOn() ? 0 : 1);
    ShowVibrationStatus();
}

void PauseMenu::ShowVibrationStatus() {
    const bool on = VibrationUtils::IsVibrationOn();
    if (engine::TextLabel* text = _vibrationText.Get()) text->SetText(on ? "VIBRATION: ON" : "VIBRATION: OFF");
    if (engine::UIImage* button = _vibrationButton.Get()) button->SetColor(on ? kVibrationOn : kVibrationOff);
}

TUNERUN_COMPONENT(PauseMenu, "PauseMenu");

}  // namespace game::ui
