#include "game/managers/game_manager.h"

#include "game/managers/level_manager.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"
#include "tools/helpers/scene_utils.h"

namespace game::managers {

using tools::extensions::ComponentExtensions;
using tools::helpers::SceneUtils;

void GameManager::LevelStart() { OnLevelStart.Raise(); }

void GameManager::LevelComplete() {
    if (_isReloading) return;
    OnLevelComplete.Raise();
    // The progress is stored before any panel shows, so quitting on the complete panel still
    // opens the next level at the next launch. A level without a LevelManager is broken content;
    // it ends here rather than faulting.
    LevelManager* levels = LevelManager::Instance().Get();
    if (!levels) return;
    const int next = levels->GetNextSceneIndex();
    if (!ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr)) return;
    UIManager::Instance()->LevelComplete(_levelLoadDelay, [next] { SceneUtils::LoadSpecificScene(next); });
}

void GameManager::LevelFail() {
    OnLevelFail.Raise();
    if (!ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr)) return;
    _isReloading = true;
    UIManager::Instance()->LevelReloadTransition(_levelLoadDelay, [] { SceneUtils::ReloadScene(); });
}

TUNERUN_COMPONENT(GameManager, "GameManager");

}  // namespace game::managers
