/*
 * Turns UIManager's OnHurt event into an alpha tween on one image, whose object is switched on for
 * the flash and off at its end. _isInTransition is raised before the tween starts and cleared in
 * its completion callback, which keeps flashes from overlapping.
 */
#include "game/ui/hurt_screen.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

void HurtScreen::OnCreated() { DisableHurtScreen(); }

void HurtScreen::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        subscriptions_.Add<&HurtScreen::UIManager_OnHurt>(UIManager::Instance()->OnHurt, this);
}

// The tween runs on the image and its callback captures this component, so it must not outlive it.
void HurtScreen::OnDestroyed() {
    if (engine::UIImage* image = _hurtImage.Get()) engine::Tween::Kill(*image);
}

void HurtScreen::UIManager_OnHurt(float duration) { FlashHurtScreen(duration); }

void HurtScreen::FlashHurtScreen(float duration) {
    // A second tween would start from a half-faded alpha and return to that instead of the
    // authored one.
    if (_isInTransition) return;
    engine::UIImage* image = _hurtImage.Get();
    if (!image) return;
    // Set only after the null check; otherwise a missing image would leave the flag raised for
    // good.
    _isInTransition = true;
    EnableHurtScreen();
    // Two loops are one leg up and one back: a duration of 0.5 shows the image for 1 second.
    engine::Tween::ColorAlpha<&engine::UIImage::GetColor, &engine::UIImage::SetColor>(*image, 1.0f, duration)
        .SetLoops(2, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            DisableHurtScreen();
            _isInTransition = false;
        });
}

void HurtScreen::EnableHurtScreen() {
    if (engine::UIImage* image = _hurtImage.Get()) image->gameObject().SetActive(true);
}

void HurtScreen::DisableHurtScreen() {
    if (engine::UIImage* image = _hurtImage.Get()) image->gameObject().SetActive(false);
}

TUNERUN_COMPONENT(HurtScreen, "HurtScreen");

}  // namespace game::ui
