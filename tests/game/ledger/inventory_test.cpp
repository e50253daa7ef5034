// Inventory: named running totals that start at 0, add up, and clear to 0.
#include <gtest/gtest.h>

#include "game/helpers/const_utils.h"
#include "game/ledger/inventory.h"

using game::Inventory;

// Calls go through the class with no instance and no test resets the totals, so no other test may
// add to this name.
TEST(InventoryTest, UnusedNameReadsZero) { EXPECT_EQ(Inventory::GetValue("NeverUsed"), 0.0f); }

TEST(InventoryTest, AddValueCreatesThenAdds) {
    Inventory::AddValue("Twice", 100);
    Inventory::AddValue("Twice", 100);
    EXPECT_EQ(Inventory::GetValue("Twice"), 200.0f);
    // A total may go below zero: 200 - 250 is kept as -50, not held at 0.
    Inventory::AddValue("Twice", -250);
    EXPECT_EQ(Inventory::GetValue("Twice"), -50.0f);
}

TEST(InventoryTest, ClearValueSetsZeroAndTheEntryKeepsCounting) {
    Inventory::ClearValue("Fresh");
    EXPECT_EQ(Inventory::GetValue("Fresh"), 0.0f);
    Inventory::AddValue("Kept", 7);
    // Added through the constant but read back by the literal, which ties SCORE to the text
    // "Score".
    Inventory::AddValue(game::helpers::ConstUtils::SCORE, 40);
    ASSERT_EQ(Inventory::GetValue("Score"), 40.0f);
    Inventory::ClearValue(game::helpers::ConstUtils::SCORE);
    EXPECT_EQ(Inventory::GetValue("Score"), 0.0f);
    // Reading 25 afterwards, not 65, shows the clear dropped the earlier 40.
    Inventory::AddValue("Score", 25);
    EXPECT_EQ(Inventory::GetValue("Score"), 25.0f);
    EXPECT_EQ(Inventory::GetValue(game::helpers::ConstUtils::PRICE), 0.0f);  // entries are separate
    EXPECT_EQ(Inventory::GetValue("Kept"), 7.0f);  // clearing one entry leaves the others
}
