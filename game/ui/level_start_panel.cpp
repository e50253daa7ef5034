#include "game/ui/level_start_panel.h"

#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::GameManager;

void LevelStartPanel::OnCreated() {
    if (_scorePanel) _scorePanel->SetActive(false);
}

void LevelStartPanel::LevelStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        GameManager::Instance()->LevelStart();
    // Without a GameManager nothing starts, but the start screen still gives way.
    if (_uiGroup) _uiGroup->SetActive(false);
    if (_scorePanel) _scorePanel->SetActive(true);
}

TUNERUN_COMPONENT(LevelStartPanel, "LevelStartPanel");

}  // namespace game::ui
