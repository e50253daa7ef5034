/*
 * Keeps the bonus from the race result and decides at level completion whether its line is shown.
 * The result must arrive before OnLevelComplete, because a later one only changes the stored
 * number and not the label.
 */
#include "game/ui/race_bonus_text.h"

#include "engine/object/game_object.h"
#include "game/finales/race_result.h"
#include "game/helpers/currency_utils.h"
#include "game/managers/ui_manager.h"

namespace game::ui {

using managers::UIManager;

std::string RaceBonusText::BonusText(float bonus) {
    return "+" + helpers::CurrencyUtils::ConvertPriceToString(bonus) + " RACE WIN BONUS";
}

void RaceBonusText::OnCreated() {
    if (engine::TextLabel* label = _bonusText.Get()) label->gameObject().SetActive(false);
}

void RaceBonusText::OnStart() {
    subscriptions_.Add<&RaceBonusText::RaceResult_OnRaceResult>(RaceResult::OnRaceResult, this);
    // Only a level's overlay has a UIManager to hear from; the missing one is the panels' to report.
    if (UIManager* ui = UIManager::Instance().Get())
        subscriptions_.Add<&RaceBonusText::UIManager_OnLevelComplete>(ui->OnLevelComplete, this);
}

void RaceBonusText::UIManager_OnLevelComplete(const engine::Action&) {
    engine::TextLabel* label = _bonusText.Get();
    if (!label) return;
    // Without a race result bonus_ is still 0, so the label keeps its text and is hidden. Setting
    // the text before activating it means the line appears with the right words.
    if (bonus_ > 0) label->SetText(BonusText(bonus_));
    label->gameObject().SetActive(bonus_ > 0);
}

TUNERUN_COMPONENT(RaceBonusText, "RaceBonusText");

}  // namespace game::ui
