// Part swapping on the game's car: one variant on per slot, the table of parts that are on, the
// slide-in on a part's first showing only, good and bad gates alike, and a gate for a part the
// car lacks skipped with a warning instead of a crash.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/car/car_paint_manager.h"
#include "game/car/car_part.h"
#include "game/parts/part_name.h"
#include "game/car/car_part_swap.h"
#include "game/parts/part_variant.h"
#include "game/car/car_parts_manager.h"
#include "game/car/car_scene.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "tools/helpers/material_property_override.h"

namespace {

using car_test::CarScene;
using game::CarPartNameSO;
using game::CarPartVariantSO;
using game::gates::BadPartsGate;
using game::gates::GoodPartsGate;

class CarPartsTest : public ::testing::Test {
protected:
    const CarPartNameSO* Slot(const std::string& name) {
        return s.Asset<CarPartNameSO>("data/car_parts/" + name + ".json");
    }
    const CarPartVariantSO* Variant(const std::string& name) {
        return s.Asset<CarPartVariantSO>("data/car_parts/" + name + ".json");
    }
    game::CarPartsManager& Manager() { return *s.CarGet<game::CarPartsManager>(""); }
    // The names of the objects the table holds, slot by slot in the table's order.
    std::vector<std::string> Table() {
        std::vector<std::string> out;
        for (const auto& [slot, part] : Manager().ActivePartsDict())
            out.push_back(slot->Name() + "=" + (part ? part->Name() : "gone"));
        return out;
    }
    // Which variants of a slot group are switched on.
    std::vector<std::string> On(const std::string& group) {
        std::vector<std::string> out;
        for (engine::Transform* c : s.Car(group)->transform().Children())
            if (c->gameObject().ActiveSelf()) out.push_back(c->gameObject().Name());
        return out;
    }

    CarScene s{false};
};

TEST_F(CarPartsTest, EachGateLeavesOneVariantOnPerSlotAndTheTableNamesIt) {
    s.Frames(1);
    ASSERT_EQ(Table(), (std::vector<std::string>{"wheels=WheelsStock"})) << "the parts on at the start registered";

    struct Step {
        bool good;
        const char* slot;
        const char* variant;
        std::vector<std::string> spoilersOn;
        std::vector<std::string> table;
    } steps[] = {
        // A slot with nothing on: the part comes on and registers.
        {true, "spoiler", "spoiler_wing", {"SpoilerWing"}, {"wheels=WheelsStock", "spoiler=SpoilerWing"}},
        // Variant B while A is on: A goes off, B comes on; a bad gate swaps like a good one.
        {false, "spoiler", "spoiler_gt", {"SpoilerGT"}, {"wheels=WheelsStock", "spoiler=SpoilerGT"}},
        // The variant that is already on: off and on again, and still on.
        {true, "spoiler", "spoiler_gt", {"SpoilerGT"}, {"wheels=WheelsStock", "spoiler=SpoilerGT"}},
        // Another slot leaves the spoiler alone.
        {true, "wheels", "wheels_offroad", {"SpoilerGT"}, {"spoiler=SpoilerGT", "wheels=WheelsOffroad"}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.good ? "good " : "bad ") + st.slot + " " + st.variant);
        if (st.good) GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot(st.slot), Variant(st.variant), 300);
        else BadPartsGate::OnBadPartsGateEntry.Raise(Slot(st.slot), Variant(st.variant), -300);
        EXPECT_EQ(On("Spoiler"), st.spoilersOn);
        EXPECT_EQ(Table(), st.table);
        s.Frames(1);
    }
    EXPECT_EQ(On("Wheels"), std::vector<std::string>{"WheelsOffroad"});
}

TEST_F(CarPartsTest, APartSlidesInOnItsFirstShowingOnly) {
    s.Frames(1);
    engine::Transform& wing = s.Car("Spoiler/SpoilerWing")->transform();
    const engine::Vec3 place = wing.LocalPosition();  // the authored place, before it was ever on
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("spoiler"), Variant("spoiler_wing"), 300);
    const engine::Vec3 start = wing.LocalPosition();
    EXPECT_GT(start.y, place.y + 1) << "it starts above its place";
    s.Frames(9);
    EXPECT_GT(wing.LocalPosition().y, place.y + 0.3f) << "in-sine: slow at first";
    s.Frames(9);
    EXPECT_EQ(wing.LocalPosition(), place) << "in place after 0.3 s";

    // Off and on again (another spoiler, then this one): straight into its place.
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("spoiler"), Variant("spoiler_ducktail"), 300);
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("spoiler"), Variant("spoiler_wing"), 300);
    EXPECT_EQ(wing.LocalPosition(), place);
    s.Frames(5);
    EXPECT_EQ(wing.LocalPosition(), place);
}

TEST_F(CarPartsTest, TheSameVariantAgainTakesTheCurrentPartsColourAgain) {
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("roof"), Variant("roof_box"), 300);
    s.Frames(1);
    auto* box = s.CarGet<tools::helpers::MaterialPropertyOverride>("RoofRack/RoofBox");
    box->SetColorProperty("_Color", {0, 1, 0, 1}, 0);  // scuffed by something else
    const engine::Color parts = s.CarGet<game::CarPaintManager>("")->GetPartsColor();
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("roof"), Variant("roof_box"), 300);
    EXPECT_EQ(box->GetColorValue("_Color", 0), parts);
}

TEST_F(CarPartsTest, AGateForAPartTheCarLacksIsSkippedWithAWarning) {
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("spoiler"), Variant("spoiler_wing"), 300);
    // A wheel variant offered for the spoiler slot, and a gate with no assets at all.
    GoodPartsGate::OnGoodPartsGateEntry.Raise(Slot("spoiler"), Variant("wheels_sport"), 300);
    BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -300);
    EXPECT_EQ(On("Spoiler"), std::vector<std::string>{"SpoilerWing"});
    EXPECT_EQ(Table(), (std::vector<std::string>{"wheels=WheelsStock", "spoiler=SpoilerWing"}));

    std::vector<std::string> warnings;
    for (const nlohmann::json& l : s.TraceLines())
        if (l.value("log", "") == "warning") warnings.push_back(l["msg"]);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "CarPartSwap on CarTest/PlayerCar/Steering/Model/Build: a good parts gate offers part \"wheels_sport\" for "
              "slot \"spoiler\", which this car does not have; the car stays as it is");
    EXPECT_NE(warnings[1].find("a bad parts gate offers part none for slot none"), std::string::npos) << warnings[1];
}

TEST_F(CarPartsTest, EveryVariantOfTheCarIsARecordOfItsSlotTwoLevelsBelowTheManagers) {
    // The swap relies on this layout: a record pointing at the wrong object would switch on a
    // part that never registers, and the next gate for that slot would leave two parts on.
    s.Frames(1);
    const game::CarPartSwap& swap = *s.CarGet<game::CarPartSwap>("");
    std::set<const engine::GameObject*> listed;
    for (const game::CarPartsRecord& r : swap.ModParts()) {
        const engine::GameObject* part = r.partObj.Get();
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(part->Path());
        ASSERT_NE(r.partNameSo, nullptr);
        ASSERT_NE(r.partVariantSo, nullptr);
        ASSERT_NE(part->GetComponent<game::CarPart>(), nullptr);
        EXPECT_EQ(part->GetComponent<game::CarPart>()->PartName(), r.partNameSo);
        EXPECT_EQ(part->ParentObject()->ParentObject(), s.Car(""));
        EXPECT_EQ(swap.PartFor(r.partNameSo, r.partVariantSo), part) << "one record per pair";
        EXPECT_TRUE(listed.insert(part).second) << "one record per object";
    }
    std::set<std::string> slots;
    for (engine::Transform* group : s.Car("")->transform().Children())
        for (engine::Transform* part : group->Children())
            if (const auto* cp = part->gameObject().GetComponent<game::CarPart>()) {
                EXPECT_TRUE(listed.count(&part->gameObject())) << part->gameObject().Path() << " has no record";
                slots.insert(cp->PartName()->Name());
            }
    EXPECT_GE(slots.size(), 4u);
    EXPECT_GE(listed.size(), 3 * slots.size() - 1) << "several variants a slot";
}

}  // namespace
