#include "game/ui/level_restart_button.h"

#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::GameManager;

void LevelRestartButton::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&LevelRestartButton::GameManager_OnLevelComplete>(GameManager::Instance()->OnLevelComplete, this);
}

void LevelRestartButton::GameManager_OnLevelComplete() { _isLevelComplete = true; }

void LevelRestartButton::Restart() {
    if (_isLevelComplete) return;
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        GameManager::Instance()->LevelFail();
}

TUNERUN_COMPONENT(LevelRestartButton, "LevelRestartButton");

}  // namespace game::ui
