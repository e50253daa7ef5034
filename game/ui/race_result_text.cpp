/*
 * Turns a race result into two labels, a coloured outcome word and a detail line, through a
 * routine that can wait before showing them. Level completion hides both and sets completed_,
 * which also stops a routine that is still waiting.
 */
#include "game/ui/race_result_text.h"

#include <cmath>
#include <cstdio>

#include "engine/object/game_object.h"
#include "game/finales/race_result.h"
#include "game/helpers/currency_utils.h"
#include "game/managers/ui_manager.h"

namespace game::ui {

using managers::UIManager;

std::string RaceResultText::DetailText(int place, float margin, float bonus) {
    // A win without a bonus gives an empty string, so only the outcome word is visible.
    if (place == RaceResult::WIN_PLACE)
        return bonus > 0 ? "+" + helpers::CurrencyUtils::ConvertPriceToString(bonus) + " BONUS" : std::string();
    char buf[48];
    // The sign of the margin is dropped: -3.2 and 3.2 both read "BEATEN BY 3.2 m". A text too long
    // for the buffer is cut at 47 characters.
    std::snprintf(buf, sizeof buf, "BEATEN BY %.1f m", double(std::abs(margin)));
    return buf;
}

void RaceResultText::OnCreated() { Show(false); }

void RaceResultText::OnStart() {
    subscriptions_.Add<&RaceResultText::RaceResult_OnRaceResult>(RaceResult::OnRaceResult, this);
    // Only a level's overlay has a UIManager to hear from; the missing one is the panels' to report.
    if (UIManager* ui = UIManager::Instance().Get())
        subscriptions_.Add<&RaceResultText::UIManager_OnLevelComplete>(ui->OnLevelComplete, this);
}

void RaceResultText::RaceResult_OnRaceResult(int place, float margin, float bonus) {
    engine::StartRoutine(*this, ShowRoutine(place, margin, bonus));
}

// The arguments are taken by value because the routine can outlive the event call that started it.
engine::Routine RaceResultText::ShowRoutine(int place, float margin, float bonus) {
    if (_showDelay > 0) co_await engine::WaitSeconds(_showDelay);
    // Checked after the wait, since the level may complete during the delay and the labels would
    // then come up after they were hidden for good.
    if (completed_) co_return;
    const bool won = place == RaceResult::WIN_PLACE;
    if (engine::TextLabel* word = _resultText.Get()) {
        word->SetText(won ? WIN_TEXT : LOSE_TEXT);
        word->SetColor(won ? _winColor : _loseColor);
    }
    if (engine::TextLabel* detail = _detailText.Get()) detail->SetText(DetailText(place, margin, bonus));
    Show(true);
}

void RaceResultText::UIManager_OnLevelComplete(const engine::Action&) {
    completed_ = true;
    Show(false);
}

void RaceResultText::Show(bool on) {
    for (engine::TextLabel* label : {_resultText.Get(), _detailText.Get()})
        if (label) label->gameObject().SetActive(on);
}

TUNERUN_COMPONENT(RaceResultText, "RaceResultText");

}  // namespace game::ui
