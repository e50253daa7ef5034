/*
 * Writes the stored score into the text label on its own object, once at start and again on each
 * score event from UIManager. Two race events switch the object off, and nothing here switches it
 * back on.
 */
#include "game/ui/score_panel.h"

#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/helpers/const_utils.h"
#include "game/helpers/currency_utils.h"
#include "game/ledger/inventory.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

void ScorePanel::OnCreated() { _scoreText = gameObject().GetComponent<engine::TextLabel>(); }

void ScorePanel::OnStart() {
    UpdateScoreText();
    // Without a UIManager the label keeps its starting value, but the two hiding events below are
    // still subscribed.
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        subscriptions_.Add<&ScorePanel::UIManager_OnScoreUpdate>(UIManager::Instance()->OnScoreUpdate, this);
    subscriptions_.Add<&ScorePanel::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    subscriptions_.Add<&ScorePanel::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
}

// Reads the score afresh from Inventory on each call, so the event needs to carry no amount.
void ScorePanel::UpdateScoreText() {
    if (_scoreText)
        _scoreText->SetText(helpers::CurrencyUtils::ConvertPriceToString(Inventory::GetValue(helpers::ConstUtils::SCORE)));
}

void ScorePanel::UIManager_OnScoreUpdate() { UpdateScoreText(); }

void ScorePanel::GarageLine_OnGarageLineCross() { gameObject().SetActive(false); }

void ScorePanel::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) { gameObject().SetActive(false); }

TUNERUN_COMPONENT(ScorePanel, "ScorePanel");

}  // namespace game::ui
