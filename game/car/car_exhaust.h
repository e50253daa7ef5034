// CarExhaust: stretches the car's exhaust flames for a nitro boost. The flames are the direct
// children of this component's object; on a nitro pickup each one's local Z scale goes to
// _nosZScaleValue in 0.1 s, stays there for the boost and then goes back, in 0.1 s, to what it
// was at the pickup. A second pickup during a boost records the scales of its own moment and
// restores those, so whichever boost ends last decides where the flames end.
#pragma once

#include <vector>

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"

namespace game {

class CarExhaust : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CarExhaust>& t) { t.Field("_nosZScaleValue", &CarExhaust::_nosZScaleValue); }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void NOS_OnNOSCollection(float duration, float fov, float speedLineIncrement);
    engine::Routine NOSEffectRoutine(float duration);

    float _nosZScaleValue = 0.4f;
    // The direct children of this object, in child order, taken at creation.
    std::vector<engine::Ref<engine::GameObject>> _exhaustEffects;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
