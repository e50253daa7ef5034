// BadGateHurtFlash: the binding of the bad parts gate to the overlay's hurt flash. At every bad
// parts gate it asks the UIManager for a hurt flash of _duration seconds (the red edges fade in
// over it and out over as long again); a flash already running is left to finish. It sits with
// the car's effects, so a level whose car has it flashes at bad gates.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"

namespace game {

class BadGateHurtFlash : public engine::Component {
public:
    BadGateHurtFlash() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<BadGateHurtFlash>& t) { t.Field("_duration", &BadGateHurtFlash::_duration); }

protected:
    void OnStart() override;

private:
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);

    float _duration = 0.2f;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
