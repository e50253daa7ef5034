// GarageLineTrigger: the garage line; the garage door opens once the car crosses it, steering
// is taken away, and the car drives on to the end of its road inside.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/finales/finish_line_trigger.h"

namespace game {

class GarageLineTrigger final : public FinishLineTrigger {
public:
    // the car crossed the garage line
    static inline engine::Event<> OnGarageLineCross{"GarageLineTrigger.OnGarageLineCross"};

    static void Describe(engine::TypeBuilder<GarageLineTrigger>&) {}

protected:
    void OnLineCross() override { OnGarageLineCross.Raise(); }
};

}  // namespace game
