/*
 * Keeps the car's running price in the ledger and shows it on a label. OnCreated sets the starting
 * amount, OnStart shows it and begins listening, and each gate handler passes its price to
 * GateEntryOperation, which adds it and redraws. From a start of 100, gates of 50 and -30 leave
 * 120.
 */
#include "game/car/car_price.h"

#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/helpers/const_utils.h"
#include "game/helpers/currency_utils.h"
#include "game/ledger/inventory.h"

namespace game {

using gates::BadPartsGate;
using gates::DecalGate;
using gates::GoodPartsGate;
using helpers::ConstUtils;

void CarPrice::OnCreated() {
    // The entry is cleared first because AddValue adds to what is there, and an amount left over
    // would raise the starting price.
    Inventory::ClearValue(ConstUtils::PRICE);
    Inventory::AddValue(ConstUtils::PRICE, _startingPrice);
}

void CarPrice::OnStart() {
    UpdatePriceText();
    subscriptions_.Add<&CarPrice::GoodPartsGate_OnGoodPartsGateEntry>(GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&CarPrice::BadPartsGate_OnBadPartsGateEntry>(BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&CarPrice::DecalGate_OnDecalGateEntry>(DecalGate::OnDecalGateEntry, this);
}

void CarPrice::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float price) {
    GateEntryOperation(price);
}

void CarPrice::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float price) {
    GateEntryOperation(price);
}

void CarPrice::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float price, int) {
    GateEntryOperation(price);
}

void CarPrice::GateEntryOperation(float price) {
    Inventory::AddValue(ConstUtils::PRICE, price);
    UpdatePriceText();
}

void CarPrice::UpdatePriceText() {
    // The text is made from the ledger's total, not from a copy kept here. Without a label the
    // price still counts, only unseen.
    if (_priceText) _priceText->SetText(helpers::CurrencyUtils::ConvertPriceToString(Inventory::GetValue(ConstUtils::PRICE)));
}

TUNERUN_COMPONENT(CarPrice, "CarPrice");

}  // namespace game
