// GoodPartsGate: the gate that puts a better part on the car and raises its price by
// _partPrice.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/gates/parts_gate.h"

namespace game::gates {

class GoodPartsGate : public PartsGate {
public:
    // partNameSo, partVariantSo, price (the signed price change)
    static inline engine::Event<const CarPartNameSO*, const CarPartVariantSO*, float> OnGoodPartsGateEntry{"GoodPartsGate.OnGoodPartsGateEntry"};

    void PerformGateOperation() override;
    float PriceChange() const override { return _partPrice; }

    static void Describe(engine::TypeBuilder<GoodPartsGate>& t) { DescribeBase(t); }

protected:
    std::string GetPriceString() override;
};

}  // namespace game::gates
