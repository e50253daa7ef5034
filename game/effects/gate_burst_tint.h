// GateBurstTint: gives the car's gate burst (the particle system on its own object, which
// CarParticleEffect plays at every parts and decal gate) the look of the gate just passed. A good
// parts gate and a decal gate keep the burst as it was authored (gold sparks and a warm flash); a
// bad parts gate gets _badSparks for the burst and _badFlash for the first particle system below
// it: by default dark red embers and a sooty puff. Each look is a start colour, a colour over the
// particles' life, a blend and a texture.
//
// It works because the burst is emitted when its system next steps (its per-frame hook), after
// the gate's event has run every subscriber: which of the two hears the event first does not
// matter.
#pragma once

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/particles/gradient.h"
#include "engine/particles/particle_system.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/parts/decal_position.h"

namespace game {

struct BurstLook {
    engine::Color startColor{1, 1, 1, 1};
    engine::Gradient color;
    engine::ParticleBlend blend = engine::ParticleBlend::Alpha;
    const engine::TextureAsset* texture = nullptr;

    static BurstLook Of(engine::ParticleSystem& ps);
    void ApplyTo(engine::ParticleSystem& ps) const;

    static void Describe(engine::TypeBuilder<BurstLook>& t) {
        t.Field("startColor", &BurstLook::startColor)
            .Field("color", &BurstLook::color)
            .Field("blend", &BurstLook::blend)
            .Field("texture", &BurstLook::texture);
    }
};

class GateBurstTint : public engine::Component {
public:
    GateBurstTint() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<GateBurstTint>& t) {
        t.Field("_badSparks", &GateBurstTint::_badSparks).Field("_badFlash", &GateBurstTint::_badFlash);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int);
    enum class Burst { Good, Bad };
    void Look(Burst kind);

    BurstLook _badSparks;
    BurstLook _badFlash;

    engine::Ref<engine::ParticleSystem> sparks_, flash_;
    BurstLook goodSparks_, goodFlash_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
