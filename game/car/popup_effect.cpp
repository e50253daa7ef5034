/*
 * Turns gate events into a brief fade of a text label. Creation hides both labels and stores where
 * the price label rests; start subscribes to the three gate events, whose handlers only choose a
 * word list and hand it to one shared routine. Tweens then drive the labels, so destruction has to
 * stop them.
 */
#include "game/car/popup_effect.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/helpers/currency_utils.h"
#include "tools/extensions/text_extensions.h"

namespace game {

using tools::extensions::TextExtensions;

void PopupEffect::OnCreated() {
    if (auto* word = _feedbackPopup.Get()) TextExtensions::ChangeAlpha(*word, 0);
    if (auto* price = _pricePopup.Get()) {
        TextExtensions::ChangeAlpha(*price, 0);
        _pricePopupInitialPosition = price->transform().LocalPosition();
        price->transform().SetLocalScale({0, 0, 0});
    }
}

void PopupEffect::OnStart() {
    subscriptions_.Add<&PopupEffect::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry,
                                                                         this);
    subscriptions_.Add<&PopupEffect::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&PopupEffect::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
}

void PopupEffect::OnDestroyed() {
    if (auto* word = _feedbackPopup.Get()) engine::Tween::Kill(*word);
    // Two kills because the fade is bound to the label, while the scale and the move are bound to
    // its object; the move's completion callback also captures this component.
    if (auto* price = _pricePopup.Get()) {
        engine::Tween::Kill(*price);
        engine::Tween::Kill(price->gameObject());
    }
}

void PopupEffect::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    FeedbackEffect(_positiveFeedbackSo);
}

void PopupEffect::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    FeedbackEffect(_negativeFeedbackSo);
}

void PopupEffect::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int) {
    FeedbackEffect(_positiveFeedbackSo);
}

void PopupEffect::FeedbackEffect(const FeedbackSO* feedbackSo) {
    engine::TextLabel* word = _feedbackPopup.Get();
    // Tested before the kill, so a missing list leaves a running fade alone.
    if (!word || !feedbackSo) return;
    // The new word replaces the one still fading: left running, the older fade would write first in
    // every frame, the new one would start from its value, and two gates in a second could leave
    // the word hanging over the car for good.
    engine::Tween::Kill(*word);
    // The list's colour brings its own alpha, so the alpha is zeroed after it, not before.
    word->SetColor(feedbackSo->GetFeedbackColor());
    TextExtensions::ChangeAlpha(*word, 0);
    word->SetText(feedbackSo->GetRandomFeedback(runtime()) + "!");
    // Two loops make one fade in and one fade out: at the default 0.5 the word is full after 0.5 s
    // and gone after 1 s.
    engine::Tween::Alpha(*word, 1, _popupDuration).SetLoops(2, engine::LoopType::BackAndForth).SetEase(engine::Ease::Linear);
}

void PopupEffect::PricePopupEffect(float price) {
    engine::TextLabel* label = _pricePopup.Get();
    if (!label) return;
    label->SetText(helpers::CurrencyUtils::ConvertPriceToString(price));
    engine::Tween::Alpha(*label, 1, _popupDuration).SetLoops(2, engine::LoopType::BackAndForth).SetEase(engine::Ease::Linear);
    engine::Tween::Scale(label->gameObject(), {1, 1, 1}, _popupDuration);
    // The doubled duration spans both halves of the fade. The goal is counted from the stored
    // resting height, not the current one, so a call made mid-rise does not climb further.
    engine::Tween::LocalMoveY(label->gameObject(), _pricePopupInitialPosition.y + _yMoveAmount, _popupDuration * 2)
        .OnComplete([this] {
            if (auto* l = _pricePopup.Get()) l->transform().SetLocalPosition(_pricePopupInitialPosition);
        });
}

TUNERUN_COMPONENT(PopupEffect, "PopupEffect");

}  // namespace game
