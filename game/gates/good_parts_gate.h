// GoodPartsGate: the gate that swaps a part of the car for a better variant and raises the price.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "game/car/car_part_name_so.h"
#include "game/car/car_part_variant_so.h"

namespace game::gates {

class GoodPartsGate : public engine::Component {
public:
    // partNameSo, partVariantSo, price (the signed price change)
    static inline engine::Event<const CarPartNameSO*, const CarPartVariantSO*, float> OnGoodPartsGateEntry{"GoodPartsGate.OnGoodPartsGateEntry"};

    static void Describe(engine::TypeBuilder<GoodPartsGate>&) {}
};

}  // namespace game::gates
