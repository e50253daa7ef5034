#include "game/ui/level_fail_panel.h"

#include "engine/tween/tween.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

void LevelFailPanel::OnCreated() {
    if (_transitionImage) _transitionImage->gameObject().SetActive(false);
}

void LevelFailPanel::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        subscriptions_.Add<&LevelFailPanel::UIManager_OnLevelFail>(UIManager::Instance()->OnLevelFail, this);
}

void LevelFailPanel::OnDestroyed() {
    // The fade must not call back into a reload after the overlay has gone.
    if (_transitionImage) engine::Tween::Kill(*_transitionImage);
}

void LevelFailPanel::UIManager_OnLevelFail(float duration, const engine::Action& onTransitionComplete) {
    if (!_transitionImage) return;
    _transitionImage->gameObject().SetActive(true);
    engine::Tween::ColorAlpha<&engine::UIImage::GetColor, &engine::UIImage::SetColor>(*_transitionImage, 1.0f, duration)
        .SetEase(engine::Ease::Linear)
        .OnComplete(onTransitionComplete);
}

TUNERUN_COMPONENT(LevelFailPanel, "LevelFailPanel");

}  // namespace game::ui
