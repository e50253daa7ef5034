// GenericObjectPool<T>: copies are made in whole batches the first time the pool is asked
// while empty, handed out inactive, and queued first-in-first-out when they come back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"
#include "tools/helpers/generic_object_pool.h"

using engine::Runtime;
using tools::helpers::GenericObjectPool;

namespace {

// Loads a scene with an inactive template and a pool of a chosen batch size, then counts the
// copies as items are taken and returned. Burst is the item and BurstPool the concrete pool; both
// are registered so that the scene's JSON can name them. Copies() scans the runtime's objects
// instead of asking the pool, so it can be held against the pool's own IdleCount().
class Burst : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Burst>&) {}
};
TUNERUN_COMPONENT(Burst, "Burst");

class BurstPool : public GenericObjectPool<Burst> {
public:
    // BurstPool adds no fields of its own: the `_initialPoolSize` and `_objectTemplate` set in the
    // scene come in through DescribeBase.
    static void Describe(engine::TypeBuilder<BurstPool>& t) { DescribeBase(t); }
};
TUNERUN_COMPONENT(BurstPool, "BurstPool");

class PoolTest : public ::testing::Test {
protected:
    // A level with an inactive template and a pool of the given batch size.
    BurstPool& MakePool(int batch) {
        content.Write("scenes/level.json", R"({"name": "Level", "objects": [
            {"name": "Template", "active": false, "position": [1, 2, 3], "components": [{"type": "Burst"}]},
            {"name": "Pool", "components": [{"type": "BurstPool", "_initialPoolSize": )" +
                                                   std::to_string(batch) + R"(, "_objectTemplate": "Template"}]}]})");
        rt = &content.Start({"scenes/level.json"});
        EXPECT_EQ(content.Load(0), std::vector<std::string>{});
        return *rt->FindObject("Level/Pool")->GetComponent<BurstPool>();
    }
    // Copies made so far (every Burst but the template's).
    int Copies() const {
        int n = 0;
        // A copy keeps the template's name and stands at the scene root. Destroyed objects can
        // still be in the list and are passed over.
        for (auto& o : rt->AllObjects())
            if (!o->IsDestroyed() && o->GetComponent<Burst>() && o->Name() == "Template" && o->ParentObject() == nullptr)
                ++n;
        // The template passes the same filter, so it is taken off: with 3 copies n is 4 and the
        // result 3.
        return n - 1;
    }

    testsupport::ContentRuntime content;
    Runtime* rt = nullptr;
};

}  // namespace

TEST_F(PoolTest, BatchOfOneGrowsByOneWhileCopiesAreOutAndHandsBackTheOldestFirst) {
    BurstPool& pool = MakePool(1);
    EXPECT_EQ(Copies(), 0);  // nothing is made before the first Get

    Burst* a = pool.Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Copies(), 1);
    EXPECT_FALSE(a->gameObject().ActiveSelf());
    EXPECT_EQ(a->gameObject().GetScene(), rt->ActiveScene());
    EXPECT_EQ(a->transform().Position(), engine::Vec3(1, 2, 3));

    a->gameObject().SetActive(true);
    // a is still out, so the queue is empty again and a second batch of one is made.
    Burst* b = pool.Get();
    EXPECT_NE(b, a);
    EXPECT_EQ(Copies(), 2);

    b->gameObject().SetActive(true);
    pool.ReturnToPool(a);
    pool.ReturnToPool(b);
    EXPECT_FALSE(a->gameObject().ActiveSelf());
    EXPECT_EQ(pool.IdleCount(), 2);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(Copies(), 2);
}

// A pool in long use (a level's cash bursts, one after another): the queue keeps its order round
// and round its ring, also when its room grows while copies wait in it.
TEST_F(PoolTest, TheQueueKeepsItsOrderThroughLongUseAndWhenItsRoomGrows) {
    BurstPool& pool = MakePool(5);
    std::vector<Burst*> out{pool.Get(), pool.Get()};
    for (int round = 0; round < 40; ++round) {
        pool.ReturnToPool(out[0]);
        out.erase(out.begin());
        out.push_back(pool.Get());
    }
    EXPECT_EQ(Copies(), 5) << "taking and returning makes nothing";
    // All five out and a sixth: a second batch, four of it idle.
    while (out.size() < 6) out.push_back(pool.Get());
    EXPECT_EQ(Copies(), 10);
    ASSERT_EQ(pool.IdleCount(), 4);
    std::vector<Burst*> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(pool.Get());
    for (Burst* b : expected) pool.ReturnToPool(b);
    // The six come back behind them: ten idle, more than the queue first had room for.
    for (Burst* b : out) {
        pool.ReturnToPool(b);
        expected.push_back(b);
    }
    ASSERT_EQ(pool.IdleCount(), 10);
    for (Burst* b : expected) EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(Copies(), 10);
}

TEST_F(PoolTest, LargerBatchFillsAndGrowsByWholeBatches) {
    BurstPool& pool = MakePool(3);
    std::set<Burst*> out;
    out.insert(pool.Get());
    EXPECT_EQ(Copies(), 3);
    EXPECT_EQ(pool.IdleCount(), 2);
    out.insert(pool.Get());
    out.insert(pool.Get());
    EXPECT_EQ(Copies(), 3);
    // The fourth Get finds all three out and makes another batch of three: 6 copies, of which 3 -
    // 1 = 2 stay idle.
    out.insert(pool.Get());
    EXPECT_EQ(Copies(), 6);
    EXPECT_EQ(pool.IdleCount(), 2);
    // An item handed out twice would leave fewer than 4 entries in the set.
    EXPECT_EQ(out.size(), 4u);
}

TEST_F(PoolTest, BatchBelowOneCountsAsOne) {
    BurstPool& pool = MakePool(0);
    EXPECT_NE(pool.Get(), nullptr);
    EXPECT_EQ(Copies(), 1);
    EXPECT_EQ(pool.IdleCount(), 0);
}

TEST_F(PoolTest, PoolIsTheSingletonOfItsItemType) {
    BurstPool& pool = MakePool(1);
    // The slot belongs to the item type, so asking through the base class finds the BurstPool.
    EXPECT_EQ(GenericObjectPool<Burst>::Instance().Get(), &pool);
}
