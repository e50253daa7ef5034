// Cash and nitro pickups, and the cash burst pool, in a small scene: a car (tagged "Player")
// moved by hand over pickups lying on a line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/game_world.h"
#include "game/pickups/cash.h"
#include "game/pickups/cash_burst.h"
#include "game/pickups/cash_burst_pool.h"
#include "game/pickups/nitro.h"

namespace {

using game::Cash;
using game::CashVfx;
using game::CashVfxPool;
using game::NOS;

// The two events get plain functions, which carry no state of their own, so what they report lands
// in these globals. Each raise adds one entry, which lets a test check the number of pickups as
// well as their values.
std::vector<float> g_cash;
std::vector<std::vector<float>> g_nos;
void OnCash(float value) { g_cash.push_back(value); }
void OnNos(float duration, float fov, float lines) { g_nos.push_back({duration, fov, lines}); }

// The events are static members and outlive the world a test builds, so each test subscribes
// afresh and must unsubscribe the same functions; otherwise a later test could record one pickup
// twice.
class PickupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_cash.clear();
        g_nos.clear();
        Cash::OnCashCollection.Subscribe(&OnCash);
        NOS::OnNOSCollection.Subscribe(&OnNos);
    }
    void TearDown() override {
        Cash::OnCashCollection.Unsubscribe(&OnCash);
        NOS::OnNOSCollection.Unsubscribe(&OnNos);
    }

    // The car at z = -3 (tagged `carTag`), a pool of bursts of `burstSeconds` (initial size 1)
    // and `pickups`.
    static std::string Scene(const std::string& pickups, float burstSeconds = 1, const std::string& carTag = "Player") {
        // The JSON puts a comma before the pickups, so they must hold at least one object. The
        // burst template is an inactive child of the pool, which is how Bursts tells it from the
        // copies.
        return R"({"name": "S", "objects": [
          {"name": "Car", "tag": ")" + carTag + R"(", "position": [0, 0, -3], "components": [
            {"type": "BoxCollider", "_center": [0, 0.75, 0], "_size": [1.8, 1.3, 2.2]}]},
          {"name": "Pool", "components": [{"type": "CashVfxPool", "_objectTemplate": "Pool/Burst"}], "children": [
            {"name": "Burst", "active": false, "components": [
              {"type": "ParticleSystem", "_main": {"duration": )" + std::to_string(burstSeconds) + R"(, "looping": false}},
              {"type": "CashVfx"}]}]},
          )" + pickups + "]}";
    }
    // The optional value is a raw piece of JSON and has to bring its own leading comma, as in the
    // 250 of the overlapping test.
    static std::string CashAt(const std::string& name, float z, const std::string& value = "") {
        return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
               R"(], "components": [{"type": "SphereCollider", "_center": [0, 0.7, 0], "_radius": 0.75, "_isTrigger": true}, {"type": "Cash")" +
               value + "}]}";
    }
    // The car is moved by its transform before each frame, a sixtieth of a second's travel at a
    // time. Speed 0 lets time pass with the car standing still.
    static void Drive(game_test::GameWorld& w, float speed, int frames) {
        engine::GameObject* car = w.Object("Car");
        for (int i = 0; i < frames; ++i) {
            engine::Vec3 p = car->transform().Position();
            p.z += speed / 60.0f;
            car->transform().SetPosition(p);
            w.Frames(1);
        }
    }
    // The burst copies the pool made (everything named Burst but the template), active or not.
    static std::vector<engine::GameObject*> Bursts(game_test::GameWorld& w) {
        // Copies sit at the root of a scene, while the template has the pool as its parent;
        // destroyed objects are skipped.
        std::vector<engine::GameObject*> out;
        for (const auto& o : w.rt().AllObjects())
            if (!o->IsDestroyed() && o->Name() == "Burst" && o->ParentObject() == nullptr && o->GetScene()) out.push_back(o.get());
        return out;
    }
};

TEST_F(PickupsTest, CashRaisesItsValueLeavesABurstWhereItLayAndTheBurstGoesBackAfterItsDuration) {
    game_test::GameWorld w({Scene(CashAt("Cash", 2))});
    w.Open();
    // The car's front is 1.1 ahead of its origin and the trigger starts 0.75 before the cash, so
    // they meet at car z = 0.15, about 19 frames from -3. Driving one frame at a time stops the
    // loop on the pickup's own frame, which the exact count of 59 and 60 frames below relies on.
    int frames = 0;
    while (g_cash.empty() && frames++ < 120) Drive(w, 10, 1);
    ASSERT_EQ(g_cash, std::vector<float>{100}) << "the default value";
    EXPECT_EQ(w.Object("Cash"), nullptr);
    auto bursts = Bursts(w);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->ActiveSelf());
    EXPECT_EQ(bursts[0]->transform().Position(), engine::Vec3(0, 0, 2)) << "at the pickup's place";
    auto* pool = CashVfxPool::Instance().Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IdleCount(), 0);
    w.Frames(59);
    EXPECT_TRUE(bursts[0]->ActiveSelf()) << "plays for its particle system's duration";
    w.Frames(1);
    EXPECT_FALSE(bursts[0]->ActiveSelf());
    EXPECT_EQ(pool->IdleCount(), 1);
}

// Two cash pickups 3 m apart at 10 m/s are collected 0.3 s apart, well inside a 1 s burst: the
// second takes a new burst (the pool of one grows), and both come back for reuse.
TEST_F(PickupsTest, TwoOverlappingBurstsUseTwoCopiesAndBothComeBack) {
    game_test::GameWorld w({Scene(CashAt("A", 2) + ",\n" + CashAt("B", 5, R"(, "_value": 250)") + ",\n" + CashAt("C", 40))});
    w.Open();
    // 50 frames cover 8.33 m, to z = 5.33. A is reached near frame 19 and B near frame 37, so A's
    // burst is only some 31 frames old at the end and both still play.
    Drive(w, 10, 50);
    ASSERT_EQ(g_cash, (std::vector<float>{100, 250}));
    auto bursts = Bursts(w);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_TRUE(bursts[0]->ActiveSelf());
    EXPECT_TRUE(bursts[1]->ActiveSelf());
    // A set compares the places without relying on the order in which the runtime lists the
    // copies.
    std::set<float> zs{bursts[0]->transform().Position().z, bursts[1]->transform().Position().z};
    EXPECT_EQ(zs, (std::set<float>{2, 5})) << "each burst where its own cash lay";
    Drive(w, 0, 60);
    EXPECT_FALSE(bursts[0]->ActiveSelf());
    EXPECT_FALSE(bursts[1]->ActiveSelf());
    EXPECT_EQ(CashVfxPool::Instance()->IdleCount(), 2);
    // A later cash reuses a copy: the pool makes no more.
    Drive(w, 10, 4 * 60);
    ASSERT_EQ(g_cash.size(), 3u);
    EXPECT_EQ(Bursts(w).size(), 2u);
}

TEST_F(PickupsTest, NitroAnswersOnlyThePlayerAndTakesItsWholeBottle) {
    const std::string nitro = R"({"name": "Bottle", "position": [0, 0, 2], "children": [
        {"name": "Glass", "components": [{"type": "MeshRenderer", "_parts": [{"shape": "cylinder"}]}]},
        {"name": "Trigger", "components": [{"type": "SphereCollider", "_center": [0, 0.9, 0], "_radius": 0.8, "_isTrigger": true},
                                           {"type": "NOS"}]}]})";
    {
        game_test::GameWorld w({Scene(nitro, 1, "Untagged")});
        w.Open();
        // 10 m takes the car from -3 to 7, in and out of the trigger, which it overlaps from about
        // 0.1 to 3.9.
        Drive(w, 10, 60);
        EXPECT_TRUE(g_nos.empty());
        EXPECT_NE(w.Object("Bottle"), nullptr) << "a collider without the Player tag passes by";
    }
    game_test::GameWorld w({Scene(nitro)});
    w.Open();
    Drive(w, 10, 60);
    // A single row also shows that driving on through the trigger raises the event just once.
    EXPECT_EQ(g_nos, (std::vector<std::vector<float>>{{2, 70, 1.5f}})) << "the default boost";
    EXPECT_EQ(w.Object("Bottle"), nullptr);
    EXPECT_EQ(w.Object("Glass"), nullptr) << "everything under the bottle goes with it";
}

}  // namespace
