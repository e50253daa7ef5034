// SettingsButton: the gear of the HUD; a tap opens the settings panel (PauseMenu), which pauses
// the run. Without a PauseMenu in the overlay the reference check reports it and nothing opens.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class SettingsButton : public engine::Component {
public:
    SettingsButton() { SkipFrameUpdates(); }

    void OpenSettings();

    static void Describe(engine::TypeBuilder<SettingsButton>& t) {
        t.Operation("OpenSettings", &SettingsButton::OpenSettings);
    }
};

}  // namespace game::ui
