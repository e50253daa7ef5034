// BadPartsGate: the gate that swaps a part of the car for a worse variant and lowers the price.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "game/car/car_part_name_so.h"
#include "game/car/car_part_variant_so.h"

namespace game::gates {

class BadPartsGate : public engine::Component {
public:
    // partNameSo, partVariantSo, price (the signed price change, negative)
    static inline engine::Event<const CarPartNameSO*, const CarPartVariantSO*, float> OnBadPartsGateEntry{"BadPartsGate.OnBadPartsGateEntry"};

    static void Describe(engine::TypeBuilder<BadPartsGate>&) {}
};

}  // namespace game::gates
