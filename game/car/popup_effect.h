// PopupEffect: the word over the car after a parts or decal gate. A good parts gate or a decal
// gate shows a word of the positive list, a bad parts gate one of the negative list, each in its
// list's colour with a "!" after it: it fades in over _popupDuration and out again over the same
// time, without moving. Paint gates show nothing. A new word cuts the fade of the one before it
// short and fades in from nothing itself.
//
// The car also carries a price popup label, hidden from the start; PricePopupEffect would rise it
// with a price, but no gate calls it: the price label over the car already shows every change.
#pragma once

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/car/feedback_words.h"
#include "game/parts/decal_position.h"

namespace game {

class PopupEffect : public engine::Component {
public:
    PopupEffect() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<PopupEffect>& t) {
        t.Field("_popupDuration", &PopupEffect::_popupDuration)
            .Field("_feedbackPopup", &PopupEffect::_feedbackPopup)
            .Field("_positiveFeedbackSo", &PopupEffect::_positiveFeedbackSo)
            .Field("_negativeFeedbackSo", &PopupEffect::_negativeFeedbackSo)
            .Field("_pricePopup", &PopupEffect::_pricePopup)
            .Field("_yMoveAmount", &PopupEffect::_yMoveAmount);
    }

    void PricePopupEffect(float price);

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
    void FeedbackEffect(const FeedbackSO* feedbackSo);

    float _popupDuration = 0.5f;
    engine::Ref<engine::TextLabel> _feedbackPopup;
    const FeedbackSO* _positiveFeedbackSo = nullptr;
    const FeedbackSO* _negativeFeedbackSo = nullptr;
    engine::Ref<engine::TextLabel> _pricePopup;
    float _yMoveAmount = 1.5f;
    engine::Vec3 _pricePopupInitialPosition{0, 0, 0};

    engine::Subscriptions subscriptions_;
};

}  // namespace game
