/*
 * Adds the value of each collected cash pickup to the shared score entry, then announces the
 * change. Listening begins at start and ends at destruction.
 */
#include "game/player_score.h"

#include "game/cash.h"
#include "game/helpers/const_utils.h"
#include "game/inventory.h"
#include "game/managers/ui_manager.h"

namespace game {

using helpers::ConstUtils;

void PlayerScore::OnCreated() { Inventory::ClearValue(ConstUtils::SCORE); }

void PlayerScore::OnStart() { Cash::OnCashCollection.Subscribe<&PlayerScore::Cash_OnCashCollection>(this); }

// The event is static and outlives this component, so the raw this pointer registered in OnStart
// has to be withdrawn here.
void PlayerScore::OnDestroyed() { Cash::OnCashCollection.Unsubscribe<&PlayerScore::Cash_OnCashCollection>(this); }

void PlayerScore::Cash_OnCashCollection(float value) { GateEntryOperation(value); }

void PlayerScore::GateEntryOperation(float price) {
    // Stored first, so listeners to the notification read the new total.
    Inventory::AddValue(ConstUtils::SCORE, price);
    // Level scenes always have a UIManager; cash collected anywhere else still counts, silently.
    if (managers::UIManager* ui = managers::UIManager::Instance().Get()) ui->UpdateScoreText();
}

TUNERUN_COMPONENT(PlayerScore, "PlayerScore");

}  // namespace game
