// SignalLight: the start lights of the drag strip. On the race's preparation it turns its three
// lights red, yellow and green one second of game time apart (through each light's material
// override, property "_Color" of its first entry), and one second after the green it calls the
// race's start action. The lights stay lit until the scene ends.
#pragma once

#include <vector>

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "tools/helpers/material_property_override.h"

namespace game {

class SignalLight : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SignalLight>& t) { t.Field("_signalLights", &SignalLight::_signalLights); }

protected:
    void OnStart() override;

private:
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart);
    engine::Routine CountdownSignalRoutine();
    void Light(size_t index, const engine::Color& color);

    // In order: the red, the yellow and the green light.
    std::vector<engine::Ref<tools::helpers::MaterialPropertyOverride>> _signalLights;
    engine::Action onCountdownComplete;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
