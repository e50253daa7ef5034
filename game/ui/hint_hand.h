// HintHand: the tutorial hand that slides back and forth sideways to show the drag that steers,
// endlessly from its creation; switching its object off freezes it where it is (and switching it
// on again leaves it still).
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class HintHand : public engine::Component {
public:
    HintHand() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<HintHand>& t) {
        t.Field("_targetPositionOnX", &HintHand::_targetPositionOnX).Field("_moveDuration", &HintHand::_moveDuration);
    }

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    float _targetPositionOnX = 0;  // local X the hand slides to
    float _moveDuration = 1;
};

}  // namespace game::ui
