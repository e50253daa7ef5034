/*
 * Hides the panel at creation and subscribes at start; the completion event then shows it, fills
 * in the score and stores the action that the button later runs.
 */
#include "game/ui/level_complete_panel.h"

#include "game/helpers/const_utils.h"
#include "game/helpers/currency_utils.h"
#include "game/ledger/inventory.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

void LevelCompletePanel::OnCreated() {
    if (_uiPanel) _uiPanel->SetActive(false);
}

void LevelCompletePanel::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        subscriptions_.Add<&LevelCompletePanel::UIManager_OnLevelComplete>(UIManager::Instance()->OnLevelComplete, this);
}

void LevelCompletePanel::UIManager_OnLevelComplete(const engine::Action& onLoadScene) {
    if (_uiPanel) _uiPanel->SetActive(true);
    // Kept because the scene change waits for the player's tap rather than following the event.
    OnLoadScene = onLoadScene;
    // The score is read as the event arrives, so a later change in the ledger does not reach the
    // label.
    if (_scoreText)
        _scoreText->SetText(helpers::CurrencyUtils::ConvertPriceToString(Inventory::GetValue(helpers::ConstUtils::SCORE)));
}

void LevelCompletePanel::LoadNextScene() { OnLoadScene(); }

TUNERUN_COMPONENT(LevelCompletePanel, "LevelCompletePanel");

}  // namespace game::ui
