// DecalGate: the gate that puts a decal on the car and changes its price.
#pragma once

#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "game/gates/decal_position.h"

namespace game::gates {

class DecalGate : public engine::Component {
public:
    // decal, decalPosition, price, blinkAmount
    static inline engine::Event<const engine::TextureAsset*, DecalPosition, float, int> OnDecalGateEntry{"DecalGate.OnDecalGateEntry"};

    static void Describe(engine::TypeBuilder<DecalGate>&) {}
};

}  // namespace game::gates
