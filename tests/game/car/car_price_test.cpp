// The car's price over the car: the starting price, then every gate's signed change, with the
// ledger's dollar texts; and the next level's car starting afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/text/text_label.h"
#include "game/game_world.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/ledger/inventory.h"

namespace {

// The label begins as "?", so reading "$500" later proves that the car wrote its price there.
const char* kCar = R"({"name": "L", "objects": [
  {"name": "Car", "components": [{"type": "CarPrice", "_startingPrice": 500, "_priceText": "Car/Price"}],
   "children": [{"name": "Price", "components": [{"type": "TextLabel", "_text": "?"}]}]}
]})";

using game::gates::BadPartsGate;
using game::gates::DecalGate;
using game::gates::GoodPartsGate;

TEST(CarPriceTest, StartingPriceThenEveryGatesChange) {
    // The same scene is listed twice so that index 1 can be loaded as the next level, with the
    // same object paths.
    game_test::GameWorld world({kCar, kCar});
    world.Open();
    world.Frames(1);
    auto* label = world.Get<engine::TextLabel>("L/Car/Price");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "$500");

    // The steps share one running total, so their order matters: 500 + 250 = 750, then 450, 150
    // and -150, and -150 + 1650 = 1500, shown as "$1.5K".
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[] { GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 250); }, "$750"},
        {[] { BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -300); }, "$450"},
        {[] { BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -300); }, "$150"},
        {[] { BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -300); }, "-$150"},
        {[] { DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition::Side, 1650, 2); }, "$1.5K"},
    };
    for (const auto& [gate, text] : steps) {
        // No frame runs between the raise and the check, so the label must change within the raise
        // itself.
        gate();
        EXPECT_EQ(label->Text(), text);
    }

    world.rt().LoadScene(1, engine::LoadMode::Single);
    world.Frames(1);
    // Looked up afresh, because the earlier label pointer belongs to the scene just replaced.
    EXPECT_EQ(world.Get<engine::TextLabel>("L/Car/Price")->Text(), "$500");
    GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 250);
    // Reads the stored number rather than the label: 500 + 250, with the gate counted once.
    EXPECT_EQ(game::Inventory::GetValue("Price"), 750.0f) << "the old level's car no longer listens";
}

}  // namespace
