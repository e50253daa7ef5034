// The car's build-up allocates nothing once warm: a repaint blending every frame, part swaps
// between variants that have shown before, the feedback word, the bounce and decal blinks run on
// memory that is already there, gate handlers and frames alike.
// (This file replaces the binary's operator new to count allocations; only one file may.)
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data/texture_asset.h"
#include "engine/trace/trace.h"
#include "game/parts/part_name.h"
#include "game/car/car_price.h"
#include "game/parts/part_variant.h"
#include "game/car/car_scene.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "support/count_allocations.h"

namespace {

using car_test::CarScene;

TEST(CarAllocations, RepaintSwapsAndDecalsAllocateNothingOnceWarm) {
    CarScene s(false);
    s.Frames(2);
    std::vector<std::pair<const game::CarPartNameSO*, const game::CarPartVariantSO*>> swaps;
    for (const char* v : {"spoiler_wing", "spoiler_gt", "spoiler_ducktail"})
        swaps.push_back({s.Asset<game::CarPartNameSO>("data/car_parts/spoiler.json"),
                         s.Asset<game::CarPartVariantSO>(std::string("data/car_parts/") + v + ".json")});
    for (const char* v : {"wheels_sport", "wheels_offroad", "wheels_stock"})
        swaps.push_back({s.Asset<game::CarPartNameSO>("data/car_parts/wheels.json"),
                         s.Asset<game::CarPartVariantSO>(std::string("data/car_parts/") + v + ".json")});
    const auto* flames = s.Asset<engine::TextureAsset>("textures/decals/side_flames.png");
    // The price over the car is CarPrice's: its label's text is formatted afresh at every gate.
    s.rt().Destroy(s.rt().FindObject("CarTest/PlayerCar")->GetComponent<game::CarPrice>());
    s.Frames(1);
    // A run without --trace has no trace to write; the scene's in-memory one would grow.
    engine::TraceSink* trace = engine::TraceSink::Current();
    engine::TraceSink::SetCurrent(nullptr);

    auto round = [&] {
        game::gates::PaintGate::OnPaintGateEntry.Raise({0.1f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.1f, 1}, 1.0f);
        for (const auto& [slot, variant] : swaps) {
            game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(slot, variant, 100);
            s.Frames(10);
        }
        game::gates::DecalGate::OnDecalGateEntry.Raise(flames, game::gates::DecalPosition::Side, 100, 4);
        s.Frames(70);
    };
    round();  // warm: every variant has shown and slid in once, the pools have grown
    round();
    const long before = testsupport::AllocationCount();
    round();
    const long allocations = testsupport::AllocationCount() - before;
    engine::TraceSink::SetCurrent(trace);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
