// Hook order of components: creation, enabling, the first frame, per-frame, disabling and
// destruction, for objects that start active or inactive and for changes during a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Recorder : public Component {
public:
    std::string tag = "r";
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onCreated;

protected:
    void OnCreated() override {
        g_log.push_back(tag + ".created");
        if (onCreated) onCreated(*this);
    }
    void OnEnabled() override { g_log.push_back(tag + ".enabled"); }
    void OnStart() override { g_log.push_back(tag + ".start"); }
    void OnUpdate() override {
        g_log.push_back(tag + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override { g_log.push_back(tag + ".late"); }
    void OnDisabled() override { g_log.push_back(tag + ".disabled"); }
    void OnDestroyed() override { g_log.push_back(tag + ".destroyed"); }
};

Recorder* AddRecorder(GameObject* o, const std::string& tag) {
    auto* r = o->AddComponent<Recorder>();
    r->tag = tag;
    return r;
}

using Log = std::vector<std::string>;

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Runtime rt{RuntimeConfig{}};
    void Frame() { rt.Frame(1.0f / 60); }
};

}  // namespace

TEST_F(HooksTest, ActiveObjectRunsCreatedEnabledThenStartBeforeFirstUpdate) {
    GameObject* o = rt.CreateObject("A");
    g_log.clear();
    auto* r = o->AddComponent<Recorder>();
    r->tag = "a";
    // Created and enabled ran inside AddComponent with the default tag; what matters is order.
    Frame();
    Frame();
    EXPECT_EQ(g_log, (Log{"r.created", "r.enabled", "a.start", "a.update", "a.late", "a.update", "a.late"}));
}

TEST_F(HooksTest, InactiveObjectWaitsForItsFirstActivation) {
    GameObject* o = rt.CreateObject("A");
    o->SetActive(false);
    AddRecorder(o, "a");
    Frame();
    EXPECT_TRUE(g_log.empty());
    o->SetActive(true);
    EXPECT_EQ(g_log, (Log{"a.created", "a.enabled"}));
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"a.start", "a.update", "a.late"}));
    g_log.clear();
    // Switching off and on again never creates or starts twice.
    o->SetActive(false);
    o->SetActive(true);
    Frame();
    EXPECT_EQ(g_log, (Log{"a.disabled", "a.enabled", "a.update", "a.late"}));
}

TEST_F(HooksTest, SwitchingAParentRunsTheHooksOfItsChildrenAtOnce) {
    GameObject* parent = rt.CreateObject("P");
    GameObject* child = rt.CreateObject("C");
    child->transform().SetParent(&parent->transform());
    AddRecorder(parent, "p")->tag = "p";
    AddRecorder(child, "c")->tag = "c";
    Frame();
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (Log{"p.disabled", "c.disabled"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    g_log.clear();
    Frame();
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (Log{"p.enabled", "c.enabled"}));
}

TEST_F(HooksTest, ChildThatStartsInactiveUnderAnActiveParentIsCreatedOnlyWhenSwitchedOn) {
    GameObject* parent = rt.CreateObject("P");
    GameObject* child = rt.CreateObject("C");
    child->transform().SetParent(&parent->transform());
    child->SetActive(false);
    AddRecorder(child, "c");
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(g_log.empty());
    child->SetActive(true);
    EXPECT_EQ(g_log, (Log{"c.created", "c.enabled"}));
}

TEST_F(HooksTest, ObjectActivatedDuringAnUpdateStartsAndUpdatesFromTheNextFrame) {
    GameObject* later = rt.CreateObject("Later");
    later->SetActive(false);
    AddRecorder(later, "later");
    GameObject* o = rt.CreateObject("A");
    Recorder* a = AddRecorder(o, "a");
    a->onUpdate = [&](Recorder&) {
        if (rt.GetTime().frameCount == 1) later->SetActive(true);
    };
    Frame();
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"a.update", "later.created", "later.enabled", "a.late"}));
    g_log.clear();
    Frame();
    // "later" was made first, so it updates first.
    EXPECT_EQ(g_log, (Log{"later.start", "later.update", "a.update", "later.late", "a.late"}));
}

TEST_F(HooksTest, DestroyedRunsOnlyForComponentsThatWereCreated) {
    GameObject* active = rt.CreateObject("A");
    AddRecorder(active, "a");
    GameObject* sleeping = rt.CreateObject("S");
    sleeping->SetActive(false);
    AddRecorder(sleeping, "s");
    Frame();
    g_log.clear();
    rt.Destroy(active);
    rt.Destroy(sleeping);
    // Both are absent at once; the hooks run at the removal step of the frame.
    EXPECT_FALSE(active->IsAlive());
    EXPECT_TRUE(g_log.empty());
    Frame();
    EXPECT_EQ(g_log, (Log{"a.disabled", "a.destroyed"}));
}

TEST_F(HooksTest, DisablingAComponentStopsItsUpdatesButNotItsObject) {
    GameObject* o = rt.CreateObject("A");
    Recorder* r = AddRecorder(o, "a");
    Frame();
    g_log.clear();
    r->SetEnabled(false);
    Frame();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_log, (Log{"a.disabled", "a.enabled", "a.update", "a.late"}));
}

TEST_F(HooksTest, ComponentDisabledBeforeItsFirstFrameStartsWhenEnabled) {
    GameObject* o = rt.CreateObject("A");
    Recorder* r = AddRecorder(o, "a");
    r->SetEnabled(false);
    Frame();
    g_log.clear();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_log, (Log{"a.enabled", "a.start", "a.update", "a.late"}));
}

TEST_F(HooksTest, UpdatesRunInCreationOrder) {
    GameObject* b = rt.CreateObject("B");
    GameObject* a = rt.CreateObject("A");
    AddRecorder(b, "first");
    AddRecorder(a, "second");
    AddRecorder(b, "third");
    Frame();
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"first.update", "second.update", "third.update", "first.late", "second.late", "third.late"}));
}

TEST_F(HooksTest, ObjectDestroyedInItsOwnCreatedHookRunsNoMoreHooks) {
    GameObject* o = rt.CreateObject("Dup");
    o->SetActive(false);
    Recorder* first = AddRecorder(o, "first");
    first->onCreated = [&](Recorder& r) { rt.Destroy(&r.gameObject()); };
    AddRecorder(o, "second");
    o->SetActive(true);
    Frame();
    // The first was created (so it is destroyed with its hook); the second never was.
    EXPECT_EQ(g_log, (Log{"first.created", "first.destroyed"}));
}

TEST_F(HooksTest, AChildThatMovesItselfAwayWhenSwitchedOnDoesNotHideItsNextSibling) {
    // A persistent singleton under a panel: the first time the panel shows, the singleton makes
    // itself a root, and the child after it must still come on.
    GameObject* panel = rt.CreateObject("Panel");
    panel->SetActive(false);
    GameObject* keeper = rt.CreateObject("Keeper");
    keeper->transform().SetParent(&panel->transform(), Reparent::KeepLocal);
    AddRecorder(keeper, "keeper")->onCreated = [this](Recorder& r) { rt.KeepAcrossSceneLoads(&r.gameObject()); };
    GameObject* next = rt.CreateObject("Next");
    next->transform().SetParent(&panel->transform(), Reparent::KeepLocal);
    AddRecorder(next, "next");
    g_log.clear();

    panel->SetActive(true);
    EXPECT_TRUE(keeper->ActiveInHierarchy());
    EXPECT_EQ(keeper->transform().Parent(), nullptr);
    EXPECT_TRUE(next->ActiveInHierarchy());
    EXPECT_EQ(g_log, (Log{"keeper.created", "keeper.enabled", "next.created", "next.enabled"}));
}

namespace {
// Saves its object's child from the end of its object, as a car might unparent its smoke so
// that the smoke can finish.
class Unparenter : public Component {
public:
    Transform* keep = nullptr;
    Transform* under = nullptr;

protected:
    void OnDisabled() override {
        if (keep) keep->SetParent(under);
    }
};
}  // namespace

TEST_F(HooksTest, AnObjectOnItsWayOutCannotBeMovedOrTakeChildren) {
    for (const bool toRoot : {true, false}) {
        SCOPED_TRACE(toRoot ? "to the root" : "under a live object");
        GameObject* live = rt.CreateObject("Live");
        GameObject* car = rt.CreateObject("Car");
        GameObject* smoke = rt.CreateObject("Smoke");
        smoke->transform().SetParent(&car->transform(), Reparent::KeepLocal);
        auto* u = car->AddComponent<Unparenter>();
        u->keep = &smoke->transform();
        u->under = toRoot ? nullptr : &live->transform();
        Frame();
        rt.Destroy(car);
        Frame();
        // The smoke went with the car; nothing still points at it.
        EXPECT_EQ(rt.FindObject("Smoke"), nullptr);
        EXPECT_EQ(live->transform().ChildCount(), 0);
        for (GameObject* r : live->GetScene()->Roots()) EXPECT_NE(r->Name(), "Smoke");
        // A live object cannot be put under one that is on its way out either.
        GameObject* doomed = rt.CreateObject("Doomed");
        rt.Destroy(doomed);
        live->transform().SetParent(&doomed->transform());
        EXPECT_EQ(live->transform().Parent(), nullptr);
        Frame();
        EXPECT_NE(rt.FindObject("Live"), nullptr);
        rt.Destroy(live);
        Frame();
    }
}

namespace {
// Leaves a note on its own object when it goes.
class NoteOnTheWayOut : public Component {
protected:
    void OnDisabled() override { gameObject().AddComponent<Recorder>()->tag = "late"; }
    void OnDestroyed() override { gameObject().AddComponent<Recorder>()->tag = "later"; }
};
}  // namespace

TEST_F(HooksTest, AComponentAddedByTheHooksOfADyingObjectGoesWithItWithoutHooks) {
    GameObject* o = rt.CreateObject("O");
    o->AddComponent<NoteOnTheWayOut>();
    Frame();
    g_log.clear();
    rt.Destroy(o);
    Frame();
    EXPECT_EQ(g_log, Log{});
    EXPECT_EQ(rt.FindObject("O"), nullptr);
    EXPECT_EQ(rt.AllObjects().size(), 0u);
}

// Removing objects from a big level leaves their places empty until the lists are closed up: in
// between and after, the survivors update once a frame each, in creation order, and the list of
// objects holds exactly them, in the order they were made.
TEST_F(HooksTest, RemovalsKeepTheSurvivorsInOrderThroughTheClosingUp) {
    constexpr int kObjects = 200;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(rt.CreateObject("O" + std::to_string(i)));
        AddRecorder(objects.back(), std::to_string(i));
    }
    Frame();
    std::vector<int> alive(kObjects);
    for (int i = 0; i < kObjects; ++i) alive[size_t(i)] = i;
    // A few at a time (places left empty), then many at once (the lists are closed up).
    for (int round : {1, 2, 3, 60}) {
        std::vector<int> keep;
        for (size_t k = 0; k < alive.size(); ++k) {
            if ((k * 7 + size_t(round)) % 11 < (round == 60 ? 6u : 1u)) {
                rt.Destroy(objects[size_t(alive[k])]);
            } else {
                keep.push_back(alive[k]);
            }
        }
        alive = keep;
        Frame();
        g_log.clear();
        Frame();
        Log expected;
        for (int i : alive) expected.push_back(std::to_string(i) + ".update");
        for (int i : alive) expected.push_back(std::to_string(i) + ".late");
        EXPECT_EQ(g_log, expected) << "round " << round;
        std::vector<std::string> names;
        for (const auto& o : rt.AllObjects()) names.push_back(o->Name());
        std::vector<std::string> expectedNames;
        for (int i : alive) expectedNames.push_back("O" + std::to_string(i));
        EXPECT_EQ(names, expectedNames) << "round " << round;
        EXPECT_EQ(rt.AllObjects().size(), alive.size());
    }
}

// A component taken off the update list skips its frames until it is put back, then updates
// after those already on it, once a frame; one destroyed while off the list goes quietly.
TEST_F(HooksTest, PausedFrameUpdatesSkipFramesUntilResumed) {
    GameObject* o = rt.CreateObject("A");
    Recorder* a = AddRecorder(o, "a");
    AddRecorder(o, "b");
    Recorder* c = AddRecorder(rt.CreateObject("C"), "c");
    Frame();
    rt.PauseFrameUpdates(*a);
    rt.PauseFrameUpdates(*a);  // twice is once
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"b.update", "c.update", "b.late", "c.late"}));
    rt.ResumeFrameUpdates(*a);
    rt.ResumeFrameUpdates(*a);
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"b.update", "c.update", "a.update", "b.late", "c.late", "a.late"}));
    rt.PauseFrameUpdates(*c);
    rt.Destroy(&c->gameObject());
    g_log.clear();
    Frame();
    EXPECT_EQ(g_log, (Log{"b.update", "a.update", "b.late", "a.late", "c.disabled", "c.destroyed"}));
}
