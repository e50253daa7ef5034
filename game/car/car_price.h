// CarPrice: the car's price over the car. It starts every level at _startingPrice in the
// ledger's "Price" entry, adds the price change of every parts and decal gate the car goes
// through (bad parts gates bring theirs negative already) and rewrites the label each time.
#pragma once

#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/parts/decal_position.h"

namespace game {

class CarPrice : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CarPrice>& t) {
        t.Field("_startingPrice", &CarPrice::_startingPrice).Field("_priceText", &CarPrice::_priceText);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                            float price);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                          float price);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset* decal, gates::DecalPosition decalPosition, float price,
                                    int blinkAmount);
    void GateEntryOperation(float price);
    void UpdatePriceText();

    float _startingPrice = 0.0f;
    engine::Ref<engine::TextLabel> _priceText;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
