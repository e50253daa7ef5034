// LevelFailPanel: the overlay's cover for a level failure. UIManager.OnLevelFail fades the
// full-screen image in over the given time and then calls the action, which reloads the level.
// The reloaded level's overlay is a new one, so before the reload the panel leaves a mark that
// survives it; the new panel finds the mark at its creation and fades its cover back out over
// the same time, instead of cutting from the dark cover to the bright start screen.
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
    void FadeOutEnded();

    engine::Ref<engine::UIImage> _transitionImage;

    float fadeSeconds_ = 0;
    engine::Action onFadedOut_;
    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
