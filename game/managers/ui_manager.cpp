/*
 * Relays gameplay calls to the overlay as events. Level completion waits before raising its event;
 * the other calls raise theirs at once and leave any timing to the listeners.
 */
#include "game/managers/ui_manager.h"

#include "game/helpers/scene_index.h"
#include "tools/helpers/scene_utils.h"

namespace game::managers {

void UIManager::OnStart() {
    // Additive keeps the level scene loaded beside the overlay.
    tools::helpers::SceneUtils::LoadSpecificScene(int(helpers::SceneIndex::UI), engine::LoadMode::Additive);
}

void UIManager::LevelComplete(float delay, engine::Action onLoadScene) {
    engine::StartRoutine(*this, LevelCompleteUIRoutine(delay, onLoadScene));
}

// onLoadScene is taken by value so that the coroutine keeps its own copy across the wait, after
// LevelComplete has returned.
engine::Routine UIManager::LevelCompleteUIRoutine(float delay, engine::Action onLoadScene) {
    co_await engine::WaitSeconds(delay);
    OnLevelComplete.Raise(onLoadScene);
}

void UIManager::LevelReloadTransition(float duration, engine::Action onTransitionComplete) {
    OnLevelFail.Raise(duration, onTransitionComplete);
}

void UIManager::FlashHurtScreen(float duration) { OnHurt.Raise(duration); }

void UIManager::UpdateScoreText() { OnScoreUpdate.Raise(); }

TUNERUN_COMPONENT(UIManager, "UIManager");

}  // namespace game::managers
