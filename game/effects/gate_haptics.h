// GateHaptics: the buzz the player feels at gates and pickups, through VibrationUtils (and so
// behind the player's haptics switch). A good part, a decal and a paint job are a medium, a
// medium and a light knock; a bad part and a nitro boost are heavy; a cash pickup, which comes
// by the dozen, is light.
#pragma once

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/parts/decal_position.h"
#include "tools/helpers/vibration_utils.h"

namespace game {

class GateHaptics : public engine::Component {
public:
    GateHaptics() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<GateHaptics>&) {}

protected:
    void OnStart() override;

private:
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int);
    void PaintGate_OnPaintGateEntry(engine::Color bodyColor, engine::Color partsColor, float duration);
    void Cash_OnCashCollection(float value);
    void NOS_OnNOSCollection(float duration, float fov, float speedLineIncrement);

    engine::Subscriptions subscriptions_;
};

}  // namespace game
