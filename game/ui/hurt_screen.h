// HurtScreen: the red flash over the whole screen when the game asks for one (UIManager's
// OnHurt). The image fades from its authored alpha to full and back, `duration` seconds each
// way, and is hidden the rest of the time; a request while a flash runs is dropped.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/ui_image.h"

namespace game::ui {

class HurtScreen : public engine::Component {
public:
    HurtScreen() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<HurtScreen>& t) { t.Field("_hurtImage", &HurtScreen::_hurtImage); }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void UIManager_OnHurt(float duration);
    void FlashHurtScreen(float duration);
    void EnableHurtScreen();
    void DisableHurtScreen();

    engine::Ref<engine::UIImage> _hurtImage;
    bool _isInTransition = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
