// LevelStartPanel: the overlay's start screen. Its full-screen button calls LevelStart, which
// starts the level through the GameManager and swaps the start screen for the score panel.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game::ui {

class LevelStartPanel : public engine::Component {
public:
    void LevelStart();

    static void Describe(engine::TypeBuilder<LevelStartPanel>& t) {
        t.Field("_uiGroup", &LevelStartPanel::_uiGroup)
            .Field("_scorePanel", &LevelStartPanel::_scorePanel)
            .Operation("LevelStart", &LevelStartPanel::LevelStart);
    }

protected:
    void OnCreated() override;

private:
    engine::Ref<engine::GameObject> _uiGroup;
    engine::Ref<engine::GameObject> _scorePanel;
};

}  // namespace game::ui
