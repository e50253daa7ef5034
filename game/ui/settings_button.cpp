/*
 * Forwards a tap to the PauseMenu instance, checking on each call that one exists before opening
 * it.
 */
#include "game/ui/settings_button.h"

#include "game/ui/pause_menu.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

void SettingsButton::OpenSettings() {
    if (tools::extensions::ComponentExtensions::IsNotNull(PauseMenu::Instance(), "PauseMenu", nullptr))
        PauseMenu::Instance()->Open();
}

TUNERUN_COMPONENT(SettingsButton, "SettingsButton");

}  // namespace game::ui
