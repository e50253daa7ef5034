// JoystickView: the floating joystick on the screen. While the finger is down in a joystick
// level it shows a ring where the finger went down (the joystick's centre, which follows a finger
// that goes past the rim) and a knob under the finger, held inside the ring; it hides when the
// finger lifts or the control ends. It only shows what JoystickController reads.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/controllers/joystick_controller.h"

namespace game::ui {

class JoystickView : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<JoystickView>& t) {
        t.Field("_joystick", &JoystickView::_joystick)
            .Field("_base", &JoystickView::_base)
            .Field("_knob", &JoystickView::_knob)
            .Field("_radius", &JoystickView::_radius);
    }

protected:
    void OnCreated() override;
    void OnLateUpdate() override;

private:
    void Show(bool on);

    engine::Ref<controllers::JoystickController> _joystick;
    engine::Ref<engine::GameObject> _base;
    engine::Ref<engine::GameObject> _knob;
    float _radius = 90;  // how far the knob may leave the centre, reference pixels
};

}  // namespace game::ui
