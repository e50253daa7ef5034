// LevelFailPanel: the overlay's cover for a level failure. UIManager.OnLevelFail fades the
// full-screen image in over the given time and then calls the action, which reloads the level.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/ui_image.h"

namespace game::ui {

class LevelFailPanel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<LevelFailPanel>& t) {
        t.Field("_transitionImage", &LevelFailPanel::_transitionImage);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void UIManager_OnLevelFail(float duration, const engine::Action& onTransitionComplete);

    engine::Ref<engine::UIImage> _transitionImage;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
