/*
 * Turns each cash pickup event into a ledger addition followed by a score notification. The reset
 * belongs to creation and the subscription to start.
 */
#include "game/ledger/player_score.h"

#include "game/helpers/const_utils.h"
#include "game/ledger/inventory.h"
#include "game/managers/ui_manager.h"
#include "game/pickups/cash.h"

namespace game {

using helpers::ConstUtils;

void PlayerScore::OnCreated() { Inventory::ClearValue(ConstUtils::SCORE); }

void PlayerScore::OnStart() { subscriptions_.Add<&PlayerScore::Cash_OnCashCollection>(Cash::OnCashCollection, this); }

void PlayerScore::Cash_OnCashCollection(float value) { GateEntryOperation(value); }

void PlayerScore::GateEntryOperation(float price) {
    // The total must change before UpdateScoreText, because that event carries no amount and its
    // listeners have to read the ledger.
    Inventory::AddValue(ConstUtils::SCORE, price);
    // Level scenes always have a UIManager; cash collected anywhere else still counts, silently.
    if (managers::UIManager* ui = managers::UIManager::Instance().Get()) ui->UpdateScoreText();
}

TUNERUN_COMPONENT(PlayerScore, "PlayerScore");

}  // namespace game
