#include "game/ui/level_fail_panel.h"

#include "engine/tween/tween.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

namespace {

// The mark a fade-out leaves for the overlay of the reloaded level: an object that survives the
// load, with the fade's length.
constexpr const char* kFadeBackInMark = "LevelFailPanel.FadeBackIn";

class FadeBackInMark : public engine::Component {
public:
    float seconds = 0;
};

}  // namespace

void LevelFailPanel::OnCreated() {
    if (!_transitionImage) return;
    engine::GameObject* mark = runtime().FindObject(kFadeBackInMark);
    FadeBackInMark* fade = mark ? mark->GetComponent<FadeBackInMark>() : nullptr;
    if (!fade) {
        _transitionImage->gameObject().SetActive(false);
        return;
    }
    // The level was reloaded under the cover: it starts dark and clears.
    const float seconds = fade->seconds;
    runtime().Destroy(mark);
    engine::Color c = _transitionImage->GetColor();
    c.a = 1;
    _transitionImage->SetColor(c);
    engine::Tween::ColorAlpha<&engine::UIImage::GetColor, &engine::UIImage::SetColor>(*_transitionImage, 0.0f, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([image = _transitionImage] {
            if (image) image->gameObject().SetActive(false);
        });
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
    fadeSeconds_ = duration;
    onFadedOut_ = onTransitionComplete;
    engine::Tween::ColorAlpha<&engine::UIImage::GetColor, &engine::UIImage::SetColor>(*_transitionImage, 1.0f, duration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { FadeOutEnded(); });
}

void LevelFailPanel::FadeOutEnded() {
    engine::GameObject* mark = runtime().CreateObject(kFadeBackInMark, nullptr);
    runtime().KeepAcrossSceneLoads(mark);
    mark->AddComponent<FadeBackInMark>()->seconds = fadeSeconds_;
    const engine::Action reload = onFadedOut_;
    if (reload) reload();
}

TUNERUN_COMPONENT(LevelFailPanel, "LevelFailPanel");

}  // namespace game::ui
