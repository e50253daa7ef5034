// PaintGate: the gate that repaints the car: the body in _bodyColor and the parts in
// _partsColor, over _paintDuration seconds. Unlike the other gates it stays, and repaints the car
// again on every new entry.
//
// Its spray effects are coloured once, at creation: each body sprayer starts its particles in
// the body colour and fades them from opaque to clear over their life, each parts sprayer the
// same in the parts colour. Whether they play is up to the effects themselves.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/particles/particle_system.h"
#include "game/gates/gate.h"

namespace game::gates {

class PaintGate : public engine::Component, public IGate {
public:
    // bodyColor, partsColor, paintDuration (seconds)
    static inline engine::Event<engine::Color, engine::Color, float> OnPaintGateEntry{"PaintGate.OnPaintGateEntry"};

    void PerformGateOperation() override;
    float PriceChange() const override { return 0; }

    static void Describe(engine::TypeBuilder<PaintGate>& t) {
        t.Field("_bodyColor", &PaintGate::_bodyColor)
            .Field("_partsColor", &PaintGate::_partsColor)
            .Field("_paintDuration", &PaintGate::_paintDuration)
            .Field("_bodyPaintSprayers", &PaintGate::_bodyPaintSprayers)
            .Field("_partsPaintSprayers", &PaintGate::_partsPaintSprayers);
    }

protected:
    void OnCreated() override { SetParticleColor(); }

private:
    void SetParticleColor();

    engine::Color _bodyColor{1, 1, 1, 1};
    engine::Color _partsColor{0.5f, 0.5f, 0.5f, 1};
    float _paintDuration = 1;
    std::vector<engine::Ref<engine::ParticleSystem>> _bodyPaintSprayers;
    std::vector<engine::Ref<engine::ParticleSystem>> _partsPaintSprayers;
};

}  // namespace game::gates
