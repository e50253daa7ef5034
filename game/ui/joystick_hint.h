// JoystickHint: the joystick level's tutorial. From the level's start until the player first
// drags the car into motion it shows its hint (a hand that circles on a faint ring, and the words
// above it), saying the car is steered by holding a finger down and dragging; the first drag past
// the joystick's dead zone puts it away for good, as does the end of the control (the drift).
// The hand goes round once every _period seconds of game time, _radius reference pixels from the
// ring's middle.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/controllers/joystick_controller.h"

namespace game::ui {

class JoystickHint : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<JoystickHint>& t) {
        t.Field("_joystick", &JoystickHint::_joystick)
            .Field("_hint", &JoystickHint::_hint)
            .Field("_hand", &JoystickHint::_hand)
            .Field("_radius", &JoystickHint::_radius)
            .Field("_period", &JoystickHint::_period)
            .Check(&JoystickHint::CheckLoaded);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void GameManager_OnLevelStart();
    void Show(bool on);
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<controllers::JoystickController> _joystick;
    engine::Ref<engine::GameObject> _hint;
    engine::Ref<engine::GameObject> _hand;
    float _radius = 70;
    float _period = 1.6f;

    bool showing_ = false;
    bool done_ = false;
    float angle_ = 0;  // radians round the ring
    engine::Vec2 centre_{0, 0};

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
