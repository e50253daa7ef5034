// PauseMenu: the one paused state of a run, and the settings panel that shows it. The gear
// button of the HUD opens it and Escape on a desktop does too; while it is open game time stands
// still (time scale 0), the panel covers the screen so no tap reaches the game, and it offers
// the haptics switch (kept across launches in "VibrationStatus") and the way back. A second
// Escape while paused quits the game.
//
// The time scale it found is put back when the run resumes, and also if the overlay goes away
// while paused, so no later scene inherits a frozen clock.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "engine/ui/ui_image.h"
#include "tools/helpers/singleton.h"

namespace game::ui {

class PauseMenu : public tools::helpers::Singleton<PauseMenu> {
public:
    engine::Event<> OnPause{"PauseMenu.OnPause"};
    engine::Event<> OnResume{"PauseMenu.OnResume"};

    // The settings button: pauses and shows the panel.
    void Open();
    // Back to the game.
    void Resume();
    // The haptics switch: on becomes off and off on.
    void ToggleVibration();
    bool IsPaused() const { return paused_; }

    static void Describe(engine::TypeBuilder<PauseMenu>& t) {
        DescribeBase(t);
        t.Field("_panel", &PauseMenu::_panel)
            .Field("_vibrationText", &PauseMenu::_vibrationText)
            .Field("_vibrationButton", &PauseMenu::_vibrationButton)
            .Field("_quitHint", &PauseMenu::_quitHint)
            .Operation("Open", &PauseMenu::Open)
            .Operation("Resume", &PauseMenu::Resume)
            .Operation("ToggleVibration", &PauseMenu::ToggleVibration);
    }

protected:
    void OnAwake() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void Pause(bool byEscape);
    void ShowVibrationStatus();

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::TextLabel> _vibrationText;
    engine::Ref<engine::UIImage> _vibrationButton;
    engine::Ref<engine::GameObject> _quitHint;  // "Esc again to quit", shown when Escape paused

    bool paused_ = false;
    float timeScaleBefore_ = 1;
};

}  // namespace game::ui
