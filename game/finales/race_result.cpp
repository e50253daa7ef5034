#include "game/finales/race_result.h"

#include "engine/object/transform.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/helpers/const_utils.h"
#include "game/ledger/inventory.h"
#include "game/managers/ui_manager.h"

namespace game {

void RaceResult::OnStart() {
    subscriptions_.Add<&RaceResult::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&RaceResult::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

float RaceResult::Lead() const {
    const engine::GameObject* opponent = _opponent.Get();
    if (!opponent) return 0;
    const engine::Transform& car = transform();
    return glm::dot(car.Position() - opponent->transform().Position(), car.Forward());
}

// The opponent has no collider for the line to see: its nose is measured against the line here.
void RaceResult::OnUpdate() {
    if (!isRacing_ || hasFinished_ || opponentHasFinished_) return;
    const engine::GameObject* opponent = _opponent.Get();
    const engine::GameObject* line = _finishLine.Get();
    if (!opponent || !line) return;
    const engine::Transform& finish = line->transform();
    const engine::Vec3 nose = opponent->transform().Position() + finish.Forward() * _noseLength;
    if (glm::dot(nose - finish.Position(), finish.Forward()) < 0) return;
    opponentHasFinished_ = true;
    leadWhenOpponentFinished_ = Lead();
}

// The line raises its event at every entry of the car; the race is decided by the first.
void RaceResult::DragLineTrigger_OnDragLineCross() {
    if (hasFinished_) return;
    hasFinished_ = true;
    // A strip without an opponent is a race won alone; without a line to watch, the lead as the
    // player's car crosses decides.
    const float margin = opponentHasFinished_ ? leadWhenOpponentFinished_ : Lead();
    const bool won = !opponentHasFinished_ && margin >= 0;
    const float bonus = won ? _winBonus : 0.0f;
    if (bonus > 0) {
        Inventory::AddValue(helpers::ConstUtils::SCORE, bonus);
        if (managers::UIManager* ui = managers::UIManager::Instance().Get()) ui->UpdateScoreText();
    }
    OnRaceResult.Raise(won ? WIN_PLACE : LOSE_PLACE, margin, bonus);
}

void RaceResult::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_winBonus < 0) ctx.Error(where + "._winBonus", "the win bonus cannot be below 0");
    if (_noseLength < 0) ctx.Error(where + "._noseLength", "a car's nose cannot be behind its middle");
}

TUNERUN_COMPONENT(RaceResult, "RaceResult");

}  // namespace game
