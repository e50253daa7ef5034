#include "game/ui/count_up_text.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "game/helpers/currency_utils.h"
#include "game/ledger/inventory.h"

namespace game::ui {

void CountUpText::SetShown(float value) {
    shown_ = value;
    // On the way up the amount moves in round steps, so the shortened thousands ("$1.25K")
    // never show a stray last digit; the end shows the total itself.
    const float step = std::abs(target_) >= 1000 ? 50.0f : 10.0f;
    const float amount = std::abs(value - target_) < 0.5f ? target_ : std::floor(value / step) * step;
    std::string text = helpers::CurrencyUtils::ConvertPriceToString(amount);
    if (text == text_) return;
    text_ = std::move(text);
    if (auto* label = gameObject().GetComponent<engine::TextLabel>()) label->SetText(text_);
}

void CountUpText::OnEnabled() {
    engine::Tween::Kill(*this);
    text_.clear();
    target_ = Inventory::GetValue(_entry);
    SetShown(0);
    engine::Tween::Float<&CountUpText::Shown, &CountUpText::SetShown>(*this, target_, _duration)
        .SetDelay(_delay)
        .SetEase(engine::Ease::OutCubic);
}

void CountUpText::OnDisabled() { engine::Tween::Kill(*this); }

TUNERUN_COMPONENT(CountUpText, "CountUpText");

}  // namespace game::ui
