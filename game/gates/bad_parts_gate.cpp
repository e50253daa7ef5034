/*
 * Announces the worse part with a negated price, then removes the gate.
 */
#include "game/gates/bad_parts_gate.h"

#include "engine/runtime/runtime.h"
#include "game/helpers/currency_utils.h"

namespace game::gates {

void BadPartsGate::PerformGateOperation() {
    if (OnBadPartsGateEntry.HasSubscribers()) OnBadPartsGateEntry.Raise(_partNameSo, _partVariantSo, -_partPrice);
    // Comes after the event and outside its check, so the gate is used up even with no
    // subscribers.
    runtime().Destroy(&gameObject());
}

std::string BadPartsGate::GetPriceString() { return helpers::CurrencyUtils::ConvertPriceToString(-_partPrice); }

TUNERUN_COMPONENT(BadPartsGate, "BadPartsGate");

}  // namespace game::gates
