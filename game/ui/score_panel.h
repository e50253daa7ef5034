// ScorePanel: the level's score in the overlay, shown by the start panel when the level starts.
// It rewrites its label whenever the UIManager says the score changed, and hides itself for the
// rest of the level at the garage line and at the drag race's preparation (the complete panel
// shows the final score).
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"

namespace game::ui {

class ScorePanel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ScorePanel>&) {}

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void UpdateScoreText();
    void UIManager_OnScoreUpdate();
    void GarageLine_OnGarageLineCross();
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart);

    engine::Ref<engine::TextLabel> _scoreText;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
