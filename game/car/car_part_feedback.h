// CarPartFeedback: the slide-in of a part on its first showing. When the part is first switched
// on it jumps to _initialPosition (its local position) and slides to its authored place over
// _moveDuration, slow at first and fast at the end; later showings put it straight in place.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game {

class CarPartFeedback : public engine::Component {
public:
    CarPartFeedback() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<CarPartFeedback>& t) {
        t.Field("_initialPosition", &CarPartFeedback::_initialPosition)
            .Field("_moveDuration", &CarPartFeedback::_moveDuration);
    }

protected:
    void OnCreated() override;

private:
    engine::Vec3 _initialPosition{0, 0, 0};
    float _moveDuration = 0.3f;
    engine::Vec3 _targetPosition{0, 0, 0};
};

}  // namespace game
