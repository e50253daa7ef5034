/*
 * Ties the button's visibility to the level's events and turns a tap into GameManager::LevelFail.
 * Completion leaves the button as it is and only sets a flag, which Restart checks before it
 * passes the tap on.
 */
#include "game/ui/level_restart_button.h"

#include "game/finales/garage_line_trigger.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::GameManager;

void LevelRestartButton::OnCreated() {
    if (_button) _button->SetActive(false);
}

void LevelRestartButton::OnStart() {
    // This event belongs to the class, not to an instance, so it is subscribed before the check
    // that may return early when there is no GameManager.
    subscriptions_.Add<&LevelRestartButton::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    if (!tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr)) return;
    subscriptions_.Add<&LevelRestartButton::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    subscriptions_.Add<&LevelRestartButton::GameManager_OnLevelComplete>(GameManager::Instance()->OnLevelComplete, this);
}

void LevelRestartButton::GameManager_OnLevelStart() {
    if (_button) _button->SetActive(true);
}

// Nothing in this class clears the flag, so one completion blocks Restart for the rest of the
// component's life.
void LevelRestartButton::GameManager_OnLevelComplete() { _isLevelComplete = true; }

void LevelRestartButton::GarageLine_OnGarageLineCross() {
    if (_button) _button->SetActive(false);
}

void LevelRestartButton::Restart() {
    if (_isLevelComplete) return;
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        GameManager::Instance()->LevelFail();
}

TUNERUN_COMPONENT(LevelRestartButton, "LevelRestartButton");

}  // namespace game::ui
