// CarEffect: the bounce of the car after a parts or decal gate. Its object grows by _scaleFactor
// over _scaleDuration and shrinks back over the same time. It sits on the car's build object,
// below the model that the steering leans, so the steering's tween kills never cut a bounce short.
//
// A bounce that starts while another runs starts from the size the car has then, and when the
// last running bounce ends the car is put back at its resting size exactly: overlapping bounces
// can never leave it bigger than it was.
#pragma once

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/parts/decal_position.h"

namespace game {

class CarEffect : public engine::Component {
public:
    CarEffect() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<CarEffect>& t) {
        t.Field("_scaleFactor", &CarEffect::_scaleFactor).Field("_scaleDuration", &CarEffect::_scaleDuration);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                            float price);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                          float price);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset* decal, gates::DecalPosition decalPosition, float price,
                                    int blinkAmount);
    void ScaleEffect();
    void BounceEnded();

    float _scaleFactor = 1.2f;
    float _scaleDuration = 0.1f;
    engine::Vec3 restingScale_{1, 1, 1};
    int runningBounces_ = 0;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
