/*
 * Fills the label on its own object from the last level outcome each time it is enabled, and
 * starts the delayed stamp for a beaten best price.
 */
#include "game/ui/record_text.h"

#include "engine/object/game_object.h"
#include "engine/text/text_label.h"
#include "game/helpers/currency_utils.h"
#include "game/ledger/level_records.h"

namespace game::ui {

void RecordText::OnEnabled() {
    const LevelRecords::Outcome& o = LevelRecords::Last();
    // Done before the validity check, so a stamp from an earlier showing is cleared even when
    // there is no outcome.
    if (engine::GameObject* s = _newBestStamp.Get()) s->SetActive(false);
    if (!o.valid) return;
    if (_record == RecordKind::BestPrice && o.newBest) engine::StartRoutine(*this, ShowStampRoutine());
    // With previousBest 1800 and best 2050, a new best shows 1800; without a new best the line
    // shows best.
    const int amount = _record == RecordKind::LifetimeCash ? o.lifetimeCash : o.newBest ? o.previousBest : o.best;
    if (auto* label = gameObject().GetComponent<engine::TextLabel>())
        label->SetText(_prefix + helpers::CurrencyUtils::ConvertPriceToString(float(amount)));
}

engine::Routine RecordText::ShowStampRoutine() {
    if (_stampDelay > 0) co_await engine::WaitSeconds(_stampDelay);
    if (engine::GameObject* s = _newBestStamp.Get()) s->SetActive(true);
}

TUNERUN_COMPONENT(RecordText, "RecordText");

}  // namespace game::ui
