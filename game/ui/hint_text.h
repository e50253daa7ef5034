// HintText: the tutorial text that pulses, growing to _targetScaleFactor times its size and back,
// endlessly from its creation; switching its object off freezes it where it is.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class HintText : public engine::Component {
public:
    HintText() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<HintText>& t) {
        t.Field("_targetScaleFactor", &HintText::_targetScaleFactor).Field("_scaleDuration", &HintText::_scaleDuration);
    }

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    float _targetScaleFactor = 1.2f;
    float _scaleDuration = 0.5f;
};

}  // namespace game::ui
