// LevelRestartButton: lets an overlay button give up the level. Buttons bind to components of
// their own scene file, and the GameManager lives in the level scene, so this small component
// sits in the overlay and passes the tap on to GameManager.LevelFail.
//
// Once the level is complete the tap is ignored: the next level is already stored at that
// moment, so reloading the level just won would make its second completion skip a level.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"

namespace game::ui {

class LevelRestartButton : public engine::Component {
public:
    void Restart();

    static void Describe(engine::TypeBuilder<LevelRestartButton>& t) {
        t.Operation("Restart", &LevelRestartButton::Restart);
    }

protected:
    void OnStart() override;

private:
    void GameManager_OnLevelComplete();

    bool _isLevelComplete = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
