// LevelCompletePanel: the overlay's complete screen. UIManager.OnLevelComplete shows it with the
// level's score and hands it the action that loads the next level, which its button calls.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"

namespace game::ui {

class LevelCompletePanel : public engine::Component {
public:
    // The button. Before the panel was shown there is no action and the tap does nothing.
    void LoadNextScene();

    static void Describe(engine::TypeBuilder<LevelCompletePanel>& t) {
        t.Field("_uiPanel", &LevelCompletePanel::_uiPanel)
            .Field("_scoreText", &LevelCompletePanel::_scoreText)
            .Operation("LoadNextScene", &LevelCompletePanel::LoadNextScene);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void UIManager_OnLevelComplete(const engine::Action& onLoadScene);

    engine::Ref<engine::GameObject> _uiPanel;
    engine::Ref<engine::TextLabel> _scoreText;
    engine::Action OnLoadScene;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
