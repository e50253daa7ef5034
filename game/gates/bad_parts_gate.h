// BadPartsGate: the gate that puts a worse part on the car and lowers its price by _partPrice
// (its event carries the change negated, so every subscriber just adds it).
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/gates/parts_gate.h"

namespace game::gates {

class BadPartsGate : public PartsGate {
public:
    // partNameSo, partVariantSo, price (the signed price change, negative)
    static inline engine::Event<const CarPartNameSO*, const CarPartVariantSO*, float> OnBadPartsGateEntry{"BadPartsGate.OnBadPartsGateEntry"};

    void PerformGateOperation() override;
    float PriceChange() const override { return -_partPrice; }

    static void Describe(engine::TypeBuilder<BadPartsGate>& t) { DescribeBase(t); }

protected:
    // No "-" of its own: the converter writes "-$" for the negated price.
    std::string GetPriceString() override;
};

}  // namespace game::gates
