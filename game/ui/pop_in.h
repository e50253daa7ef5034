// PopIn: a screen element that springs into place each time it is shown: it starts at
// _fromScale times its authored size and grows back to it with a slight overshoot, after
// _delay seconds, over _duration. Staggered delays make a panel's parts arrive one after
// another. Hiding it stops the spring and leaves the element at its authored size.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class PopIn : public engine::Component {
public:
    PopIn() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<PopIn>& t) {
        t.Field("_fromScale", &PopIn::_fromScale).Field("_delay", &PopIn::_delay).Field("_duration", &PopIn::_duration);
    }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float _fromScale = 0.2f;
    float _delay = 0.0f;
    float _duration = 0.35f;
    engine::Vec3 size_{1, 1, 1};
};

}  // namespace game::ui
