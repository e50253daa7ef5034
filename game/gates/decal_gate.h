// DecalGate: the gate that puts a decal on the car (on its side or its top) and raises the
// car's price by _decalPrice; its label reads "+$200". It acts once and removes itself.
#pragma once

#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "game/parts/decal_position.h"
#include "game/gates/gate.h"

namespace game::gates {

class DecalGate : public engine::Component, public IGate {
public:
    // decal, decalPosition, price, blinkAmount
    static inline engine::Event<const engine::TextureAsset*, DecalPosition, float, int> OnDecalGateEntry{"DecalGate.OnDecalGateEntry"};

    void PerformGateOperation() override;
    float PriceChange() const override { return _decalPrice; }

    static void Describe(engine::TypeBuilder<DecalGate>& t) {
        t.Field("_decal", &DecalGate::_decal)
            .Field("_decalPosition", &DecalGate::_decalPosition)
            .Field("_decalPrice", &DecalGate::_decalPrice)
            .Field("_decalPriceText", &DecalGate::_decalPriceText)
            .Field("_decalBlinkAmount", &DecalGate::_decalBlinkAmount);
    }

protected:
    void OnCreated() override { SetPriceText(); }

private:
    void SetPriceText();

    const engine::TextureAsset* _decal = nullptr;
    DecalPosition _decalPosition = DecalPosition::Side;
    float _decalPrice = 0;
    engine::Ref<engine::TextLabel> _decalPriceText;
    // The car's decal blinks this many times plus one as it goes on.
    int _decalBlinkAmount = 4;
};

}  // namespace game::gates
