/*
 * Announces the better part with its price as authored, then removes the gate.
 */
#include "game/gates/good_parts_gate.h"

#include "engine/runtime/runtime.h"
#include "game/helpers/currency_utils.h"

namespace game::gates {

void GoodPartsGate::PerformGateOperation() {
    if (OnGoodPartsGateEntry.HasSubscribers()) OnGoodPartsGateEntry.Raise(_partNameSo, _partVariantSo, _partPrice);
    runtime().Destroy(&gameObject());
}

// The converter marks only negative amounts, so the plus sign is added here.
std::string GoodPartsGate::GetPriceString() { return "+" + helpers::CurrencyUtils::ConvertPriceToString(_partPrice); }

TUNERUN_COMPONENT(GoodPartsGate, "GoodPartsGate");

}  // namespace game::gates
