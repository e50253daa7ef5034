// LevelRestartButton: lets an overlay button give up the level. Buttons bind to components of
// their own scene file, and the GameManager lives in the level scene, so this small component
// sits in the overlay and passes the tap on to GameManager.LevelFail.
//
// Once the level is complete the tap is ignored: the next level is already stored at that
// moment, so reloading the level just won would make its second completion skip a level.
// The button (`_button`, the object that holds it) shows only once the level has started:
// before that there is nothing to give up, and it would sit over the start screen. It goes again
// at the garage line, where the car has no more to do than drive in, and the garage's sign rises
// into the top of the screen.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game::ui {

class LevelRestartButton : public engine::Component {
public:
    void Restart();

    static void Describe(engine::TypeBuilder<LevelRestartButton>& t) {
        t.Field("_button", &LevelRestartButton::_button).Operation("Restart", &LevelRestartButton::Restart);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GameManager_OnLevelStart();
    void GameManager_OnLevelComplete();
    void GarageLine_OnGarageLineCross();

    engine::Ref<engine::GameObject> _button;
    bool _isLevelComplete = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
