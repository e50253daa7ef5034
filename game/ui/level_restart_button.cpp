#include "game/ui/level_restart_button.h"

#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::GameManager;

void LevelRestartButton::Restart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        GameManager::Instance()->LevelFail();
}

TUNERUN_COMPONENT(LevelRestartButton, "LevelRestartButton");

}  // namespace game::ui
