#include "game/ui/score_panel.h"

#include "game/drag_race_trigger.h"
#include "game/garage_line_trigger.h"
#include "game/helpers/const_utils.h"
#include "game/helpers/currency_utils.h"
#include "game/inventory.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

using game::managers::UIManager;

void ScorePanel::OnCreated() { _scoreText = gameObject().GetComponent<engine::TextLabel>(); }

void ScorePanel::OnStart() {
    UpdateScoreText();
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        UIManager::Instance()->OnScoreUpdate.Subscribe<&ScorePanel::UIManager_OnScoreUpdate>(this);
    GarageLineTrigger::OnGarageLineCross.Subscribe<&ScorePanel::GarageLine_OnGarageLineCross>(this);
    DragRaceTrigger::OnDragRacePreparation.Subscribe<&ScorePanel::DragRaceTrigger_OnDragRacePreparation>(this);
}

void ScorePanel::OnDestroyed() {
    if (UIManager* ui = UIManager::Instance().Get()) ui->OnScoreUpdate.Unsubscribe<&ScorePanel::UIManager_OnScoreUpdate>(this);
    GarageLineTrigger::OnGarageLineCross.Unsubscribe<&ScorePanel::GarageLine_OnGarageLineCross>(this);
    DragRaceTrigger::OnDragRacePreparation.Unsubscribe<&ScorePanel::DragRaceTrigger_OnDragRacePreparation>(this);
}

void ScorePanel::UpdateScoreText() {
    if (_scoreText)
        _scoreText->SetText(helpers::CurrencyUtils::ConvertPriceToString(Inventory::GetValue(helpers::ConstUtils::SCORE)));
}

void ScorePanel::UIManager_OnScoreUpdate() { UpdateScoreText(); }

void ScorePanel::GarageLine_OnGarageLineCross() { gameObject().SetActive(false); }

void ScorePanel::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) { gameObject().SetActive(false); }

TUNERUN_COMPONENT(ScorePanel, "ScorePanel");

}  // namespace game::ui
