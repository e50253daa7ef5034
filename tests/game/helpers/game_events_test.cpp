// The static game events: each is written to the trace under its owner's name with its
// arguments, and the types they carry load from data files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/parts/decal_position.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "support/content_runtime.h"

using namespace game;
using game::gates::DecalPosition;

namespace {

// Carries one DecalPosition so that a scene file can set it: Describe binds the JSON key to the
// member, and the loader has to turn the file's value into the enum.
class DecalHolder : public engine::Component {
public:
    DecalPosition _decalPosition = DecalPosition::Side;
    static void Describe(engine::TypeBuilder<DecalHolder>& t) { t.Field("_decalPosition", &DecalHolder::_decalPosition); }
};
// Ties the class to the string that scene files give as a component's "type"; the scenes of
// DecalPositionTest find it by this name.
TUNERUN_COMPONENT(DecalHolder, "DecalHolder");

// Routes raised events into memory: SetUp installs the sink as the current one, the test raises,
// and Events() parses what was written.
class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink.OpenInMemory();
        engine::TraceSink::SetCurrent(&sink);
    }
    // Runs while the fixture, and so the sink, still exists; otherwise the current pointer would
    // be left on a destroyed object.
    void TearDown() override { engine::TraceSink::SetCurrent(nullptr); }
    // The event lines of the trace without their frame and time (numbers compare by value,
    // whatever form the trace writes them in).
    nlohmann::json Events() const { return testsupport::LinesOf(testsupport::ParseJsonLines(sink.Memory()), "ev"); }
    // Belongs to the fixture, which gtest builds anew for each test, so Events() returns no lines
    // from an earlier test.
    engine::TraceSink sink;
};

}  // namespace

TEST(GameEventNames, EachEventIsNamedAfterItsOwner) {
    // The owner is the class name without its namespace: gates::PaintGate gives "PaintGate". These
    // are the strings that appear as "ev" in the trace.
    const std::pair<const char*, const char*> names[] = {
        {gates::PaintGate::OnPaintGateEntry.Name(), "PaintGate.OnPaintGateEntry"},
        {gates::GoodPartsGate::OnGoodPartsGateEntry.Name(), "GoodPartsGate.OnGoodPartsGateEntry"},
        {gates::BadPartsGate::OnBadPartsGateEntry.Name(), "BadPartsGate.OnBadPartsGateEntry"},
        {gates::DecalGate::OnDecalGateEntry.Name(), "DecalGate.OnDecalGateEntry"},
        {Cash::OnCashCollection.Name(), "Cash.OnCashCollection"},
        {NOS::OnNOSCollection.Name(), "NOS.OnNOSCollection"},
        {DriftTrigger::OnDrifting.Name(), "DriftTrigger.OnDrifting"},
        {DriftTrigger::OnDriftingCameraAngle.Name(), "DriftTrigger.OnDriftingCameraAngle"},
        {DriftTrigger::OnDriftingComplete.Name(), "DriftTrigger.OnDriftingComplete"},
        {DragLineTrigger::OnDragLineCross.Name(), "DragLineTrigger.OnDragLineCross"},
        {GarageLineTrigger::OnGarageLineCross.Name(), "GarageLineTrigger.OnGarageLineCross"},
        {DragRaceTrigger::OnDragRacePreparation.Name(), "DragRaceTrigger.OnDragRacePreparation"},
        {DragRaceTrigger::OnDragRaceStart.Name(), "DragRaceTrigger.OnDragRaceStart"},
        {CarGear::OnGearShift.Name(), "CarGear.OnGearShift"},
    };
    // Compares the characters; a plain == on two const char* would compare addresses.
    for (const auto& [name, expected] : names) EXPECT_STREQ(name, expected);
}

TEST_F(GameEventsTest, RaisesAreTracedWithTheirArgumentsEvenWithoutSubscribers) {
    testsupport::TempDir dir;
    // Both files hold nothing but a type, so the "spoiler" and "spoiler_big" expected in the trace
    // come from the file names.
    dir.Write("data/spoiler.json", R"({"type": "CarPartNameSO"})");
    dir.Write("data/spoiler_big.json", R"({"type": "CarPartVariantSO"})");
    engine::Runtime rt{engine::RuntimeConfig{dir.Path()}};
    engine::LoadErrors errors;
    // The cast gives null both for a failed load and for an asset of another type, and the asserts
    // below then stop the test before anything is raised.
    auto* part = dynamic_cast<CarPartNameSO*>(rt.Assets().Load("data/spoiler.json", errors, "test"));
    auto* variant = dynamic_cast<CarPartVariantSO*>(rt.Assets().Load("data/spoiler_big.json", errors, "test"));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(variant, nullptr);

    // Nothing is subscribed here, so the lines come from Raise itself. Their order matters,
    // because the expected value is a JSON array.
    gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(part, variant, 150.0f);
    gates::PaintGate::OnPaintGateEntry.Raise(engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 0.5f), 0.5f);
    // A null texture is traced as null and the enum as its number, so Top becomes 1.
    gates::DecalGate::OnDecalGateEntry.Raise(nullptr, DecalPosition::Top, -20.0f, 3);
    DriftTrigger::OnDrifting.Raise(engine::Vec3(1, 0, 2), engine::Vec3(0, 90, 0), engine::Action([] {}));
    // Empty actions are traced as "action", just like the one above that holds a lambda.
    CarGear::OnGearShift.Raise(2, engine::Action(), engine::Action(), engine::Action());
    // An event without arguments has no "args" key at all, rather than an empty list.
    GarageLineTrigger::OnGarageLineCross.Raise();
    EXPECT_EQ(Events(), nlohmann::json::parse(R"([
        {"ev": "GoodPartsGate.OnGoodPartsGateEntry", "args": ["spoiler", "spoiler_big", 150]},
        {"ev": "PaintGate.OnPaintGateEntry", "args": [[1, 0, 0, 1], [0, 0, 1, 0.5], 0.5]},
        {"ev": "DecalGate.OnDecalGateEntry", "args": [null, 1, -20, 3]},
        {"ev": "DriftTrigger.OnDrifting", "args": [[1, 0, 2], [0, 90, 0], "action"]},
        {"ev": "CarGear.OnGearShift", "args": [2, "action", "action", "action"]},
        {"ev": "GarageLineTrigger.OnGarageLineCross"}])"));
}

namespace {

// A subscriber that, like every one in the game, subscribes before its first frame and
// unsubscribes when destroyed.
class CashCounter : public engine::Component {
public:
    float total = 0;

protected:
    // The event is static and outlives this component, so the same method and instance must be
    // taken off again in OnDestroyed, or a later raise would call into a dead object.
    void OnStart() override { Cash::OnCashCollection.Subscribe<&CashCounter::Cash_OnCashCollection>(this); }
    void OnDestroyed() override { Cash::OnCashCollection.Unsubscribe<&CashCounter::Cash_OnCashCollection>(this); }

private:
    void Cash_OnCashCollection(float value) { total += value; }
};

}  // namespace

TEST(GameEventLifetime, StaticEventsOutliveScenesAndDestroyedSubscribersLeaveNoCallback) {
    // The event is shared by the whole process, so the test compares with the count it found
    // instead of assuming zero.
    const int before = Cash::OnCashCollection.SubscriberCount();
    {
        engine::Runtime rt{engine::RuntimeConfig{}};
        engine::GameObject* o = rt.CreateObject("Score");
        auto* counter = o->AddComponent<CashCounter>();
        // This frame starts the component, which is when it subscribes; the raises below would
        // otherwise go uncounted.
        rt.Frame(1.0f / 60);
        Cash::OnCashCollection.Raise(10.0f);
        Cash::OnCashCollection.Raise(5.5f);
        // 10 + 5.5 is exact in a float, so plain equality is enough.
        EXPECT_EQ(counter->total, 15.5f);
        rt.Destroy(o);
        // The count is checked after one more frame, by whose end OnDestroyed must have run. The
        // pointers o and counter must not be used from here on.
        rt.Frame(1.0f / 60);
        EXPECT_EQ(Cash::OnCashCollection.SubscriberCount(), before);
    }
    Cash::OnCashCollection.Raise(1.0f);  // no subscriber left behind to call
}

TEST(DecalPositionTest, DataFilesGiveTheNameOrTheNumber) {
    testsupport::ContentRuntime content;
    // The same field is given once by name and once by number, where 0 stands for Side.
    content.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Top", "components": [{"type": "DecalHolder", "_decalPosition": "Top"}]},
        {"name": "Side", "components": [{"type": "DecalHolder", "_decalPosition": 0}]}]})");
    content.Write("scenes/bad.json", R"({"name": "Bad", "objects": [
        {"name": "X", "components": [{"type": "DecalHolder", "_decalPosition": "Front"}]}]})");
    engine::Runtime& rt = content.Start({"scenes/a.json", "scenes/bad.json"});
    // Load returns the error texts, so an empty list means the scene loaded cleanly.
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    EXPECT_EQ(rt.FindObject("A/Top")->GetComponent<DecalHolder>()->_decalPosition, DecalPosition::Top);
    EXPECT_EQ(rt.FindObject("A/Side")->GetComponent<DecalHolder>()->_decalPosition, DecalPosition::Side);
    std::vector<std::string> errors;
    // Index 1 is the second path passed to Start; one unknown enum name is enough to make the
    // whole load fail.
    EXPECT_FALSE(rt.LoadSceneNow(1, engine::LoadMode::Single, &errors));
    // Must be an assert, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    // Looks for a part of the message only, so other text may stand around it; the accepted names
    // are listed in the order of their values.
    EXPECT_NE(errors[0].find("unknown value \"Front\" (expected one of Side, Top)"), std::string::npos) << errors[0];
}
