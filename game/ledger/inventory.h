// Inventory: the ledger, a table of named running totals that lives in memory for the whole run
// (never persisted). The game keeps two entries, ConstUtils::PRICE (the car's current price)
// and ConstUtils::SCORE (the cash collected in this level); the car's price and the player score
// reset them when a level scene is created.
#pragma once

#include <map>
#include <string>

namespace game {

class Inventory {
public:
    // The entry's total; 0 for a name never used.
    static float GetValue(const std::string& type);
    // Adds to the entry, creating it with `score` if it does not exist.
    static void AddValue(const std::string& type, float score);
    // Sets the entry to 0, creating it if needed; entries are never removed.
    static void ClearValue(const std::string& type);

private:
    static inline std::map<std::string, float, std::less<>> s_InventoryDict;
};

}  // namespace game
