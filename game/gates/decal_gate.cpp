/*
 * Writes the price label at creation and, on contact, announces the decal and then removes the
 * gate.
 */
#include "game/gates/decal_gate.h"

#include "engine/runtime/runtime.h"
#include "game/helpers/currency_utils.h"

namespace game::gates {

void DecalGate::PerformGateOperation() {
    if (OnDecalGateEntry.HasSubscribers()) OnDecalGateEntry.Raise(_decal, _decalPosition, _decalPrice, _decalBlinkAmount);
    runtime().Destroy(&gameObject());
}

void DecalGate::SetPriceText() {
    // The converter adds no plus sign of its own, so it is put in front here; a gate without a
    // label skips this.
    if (engine::TextLabel* label = _decalPriceText.Get())
        label->SetText("+" + helpers::CurrencyUtils::ConvertPriceToString(_decalPrice));
}

TUNERUN_COMPONENT(DecalGate, "DecalGate");

}  // namespace game::gates
