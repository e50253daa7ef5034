/*
 * Keeps named totals in one static map that every caller shares.
 */
#include "game/ledger/inventory.h"

namespace game {

float Inventory::GetValue(const std::string& type) {
    // find, unlike operator[], does not insert an entry for an unknown name.
    auto it = s_InventoryDict.find(type);
    return it == s_InventoryDict.end() ? 0.0f : it->second;
}

void Inventory::AddValue(const std::string& type, float score) { s_InventoryDict[type] += score; }

void Inventory::ClearValue(const std::string& type) { s_InventoryDict[type] = 0.0f; }

}  // namespace game
