// DriftTrigger: the drift zone at the end of a drift level, which swings the car into its
// parking pose.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class DriftTrigger : public engine::Component {
public:
    // carPosition, carRotation (Euler degrees), onConfettiEffect
    static inline engine::Event<engine::Vec3, engine::Vec3, engine::Action> OnDrifting{"DriftTrigger.OnDrifting"};
    // followOffset, duration (seconds)
    static inline engine::Event<engine::Vec3, float> OnDriftingCameraAngle{"DriftTrigger.OnDriftingCameraAngle"};
    // the car is parked
    static inline engine::Event<> OnDriftingComplete{"DriftTrigger.OnDriftingComplete"};

    static void Describe(engine::TypeBuilder<DriftTrigger>&) {}
};

}  // namespace game
