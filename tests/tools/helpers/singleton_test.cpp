// Singleton<T>: the first instance wins, duplicates go with a warning, persistent instances
// beat the next scene's, and a destroyed instance's slot reads absent until a new one takes it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"
#include "tools/helpers/generic_object_pool.h"
#include "tools/helpers/singleton.h"

using engine::Runtime;
using tools::helpers::Singleton;

namespace {

// Loads scenes that hold singleton components and checks which instance ends up in each type's
// slot. KeeperA counts its awakes in static fields, which shows whether a rejected duplicate got
// as far as OnAwake(); KeeperB adds nothing and shows that the slots are separate. A test hands
// its scenes as JSON to Build(), which loads the first, and LoadNow() moves on to another.
// Warnings() then tells whether a duplicate was reported.
class KeeperA : public Singleton<KeeperA> {
public:
    static inline int awakeCount = 0;
    static inline KeeperA* lastAwake = nullptr;
    static void Describe(engine::TypeBuilder<KeeperA>& t) { DescribeBase(t); }

protected:
    // Runs for an instance that took the slot, not for a rejected duplicate: two KeeperA in one
    // scene give an awakeCount of 1.
    void OnAwake() override {
        ++awakeCount;
        lastAwake = this;
    }
};
TUNERUN_COMPONENT(KeeperA, "KeeperA");

class KeeperB : public Singleton<KeeperB> {
public:
    static void Describe(engine::TypeBuilder<KeeperB>& t) { DescribeBase(t); }
};
TUNERUN_COMPONENT(KeeperB, "KeeperB");

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are static and would otherwise carry over from the test before.
        KeeperA::awakeCount = 0;
        KeeperA::lastAwake = nullptr;
    }
    // Writes the scenes in build order and loads scene 0.
    void Build(const std::vector<std::string>& scenes) {
        std::vector<std::string> list;
        // The position in the list is the build index: scenes[1] is written to scenes/s1.json and
        // is what LoadNow(1) loads.
        for (size_t i = 0; i < scenes.size(); ++i) {
            list.push_back("scenes/s" + std::to_string(i) + ".json");
            content.Write(list.back(), scenes[i]);
        }
        rt = &content.Start(list);
        ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    }
    void LoadNow(int index) { ASSERT_EQ(content.Load(index), std::vector<std::string>{}); }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (auto& l : content.TraceLines())
            if (l.contains("log") && l["log"] == "warning") out.push_back(l["msg"]);
        return out;
    }

    testsupport::ContentRuntime content;
    Runtime* rt = nullptr;
};

}  // namespace

TEST_F(SingletonTest, SecondInstanceInOneSceneIsWarnedAndRemovedWithItsObject) {
    // Second also carries a KeeperB, to show that the whole object is removed and not just the
    // duplicate component.
    Build({R"({"name": "Level", "objects": [
        {"name": "First", "components": [{"type": "KeeperA"}]},
        {"name": "Second", "components": [{"type": "KeeperA"}, {"type": "KeeperB"}]}]})"});
    engine::GameObject* first = rt->FindObject("Level/First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KeeperA::Instance().Get(), first->GetComponent<KeeperA>());
    EXPECT_EQ(KeeperA::awakeCount, 1);
    EXPECT_EQ(KeeperA::lastAwake, first->GetComponent<KeeperA>());
    EXPECT_EQ(rt->FindObject("Level/Second"), nullptr);
    // The other component went with the object before it could claim its own slot.
    EXPECT_FALSE(KeeperB::Instance());
    EXPECT_EQ(Warnings(), std::vector<std::string>{"There's more than one instance of KeeperA in the scene!"});
}

TEST_F(SingletonTest, DifferentTypesKeepSeparateSlots) {
    // Both sit on one object, yet neither is a duplicate of the other, because the slot belongs to
    // the class.
    Build({R"({"name": "Level", "objects": [
        {"name": "Managers", "components": [{"type": "KeeperA"}, {"type": "KeeperB"}]}]})"});
    engine::GameObject* managers = rt->FindObject("Level/Managers");
    EXPECT_EQ(KeeperA::Instance().Get(), managers->GetComponent<KeeperA>());
    EXPECT_EQ(KeeperB::Instance().Get(), managers->GetComponent<KeeperB>());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SingletonTest, PersistentInstanceUnderAParentBecomesRootAndBeatsTheNextScenesInstance) {
    Build({R"({"name": "Start", "objects": [
               {"name": "Holder", "children": [
                   {"name": "Keeper", "components": [{"type": "KeeperA", "_dontDestroyOnLoad": true}]}]}]})",
           R"({"name": "Level", "objects": [{"name": "Keeper", "components": [{"type": "KeeperA"}]}]})"});
    KeeperA* kept = KeeperA::Instance().Get();
    ASSERT_NE(kept, nullptr);
    // The keeper was authored below Holder. It must leave its parent and its scene, or unloading
    // Start would take it along.
    EXPECT_EQ(kept->gameObject().ParentObject(), nullptr);
    EXPECT_TRUE(kept->gameObject().GetScene()->IsSurvivorScene());

    // Level brings its own KeeperA while the kept one is alive, so the newcomer is the duplicate
    // even though it belongs to the scene just loaded.
    LoadNow(1);
    EXPECT_EQ(KeeperA::Instance().Get(), kept);
    EXPECT_TRUE(engine::IsLive(kept));
    EXPECT_EQ(rt->FindObject("Level/Keeper"), nullptr);
    EXPECT_EQ(rt->FindObject("Start/Holder"), nullptr);  // the parent went with its scene
    // Still 1: the kept instance is not woken again, and the rejected one does not reach
    // OnAwake().
    EXPECT_EQ(KeeperA::awakeCount, 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"There's more than one instance of KeeperA in the scene!"});
}

TEST_F(SingletonTest, DestroyedInstanceReadsAbsentAndTheNextOneTakesOverSilently) {
    const std::string scene = R"({"name": "Level", "objects": [{"name": "Keeper", "components": [{"type": "KeeperA"}]}]})";
    Build({scene, scene});
    KeeperA* old = KeeperA::Instance().Get();
    ASSERT_NE(old, nullptr);

    LoadNow(1);  // the first scene goes, and its instance with it
    // `old` is not compared with `fresh`: its object is gone, and a new one could land at the same
    // address. The lookup in the scene and the awake count of 2 identify the new instance.
    KeeperA* fresh = KeeperA::Instance().Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, rt->FindObject("Level/Keeper")->GetComponent<KeeperA>());
    EXPECT_EQ(KeeperA::awakeCount, 2);

    rt->Destroy(&fresh->gameObject());
    // Absent right after Destroy, with no frame run in between.
    EXPECT_FALSE(KeeperA::Instance());
    EXPECT_EQ(KeeperA::Instance().Get(), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

namespace somewhere::deeper {
// Left unregistered and placed in nested namespaces, so its display name has to come from the C++
// type.
struct Item : engine::Component {};
}  // namespace somewhere::deeper

TEST(SingletonNames, WarningNamesTheRegisteredTypeOrTheBareClassName) {
    using tools::helpers::TypeDisplayName;
    EXPECT_EQ(TypeDisplayName(typeid(KeeperA)), "KeeperA");
    EXPECT_EQ(TypeDisplayName(typeid(somewhere::deeper::Item)), "Item");
    // The namespaces go from the template argument as well as from the template's own name.
    EXPECT_EQ(TypeDisplayName(typeid(tools::helpers::GenericObjectPool<somewhere::deeper::Item>)),
              "GenericObjectPool<Item>");
}
