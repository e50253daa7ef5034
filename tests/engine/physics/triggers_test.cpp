// Trigger contacts as the gates, pickups and finish lines rely on them: one entry per beginning
// of an overlap, a new one after switching a side back on inside, none while a side is off,
// both objects told with the other's collider, and hooks that destroy or switch off things
// while entries are still pending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes "<own object>.<label> <- <other collider's object>" for each entry it is told of.
class Recorder : public Component {
public:
    Log* log = nullptr;
    std::string label = "rec";
    Collider* lastOther = nullptr;

protected:
    void OnTriggerEntered(Collider& other) override {
        lastOther = &other;
        log->push_back(gameObject().Name() + "." + label + " <- " + other.gameObject().Name());
    }
};

// What the car's gate contact does: switch its own collider off, then remove the gate.
class GateBreaker : public Component {
public:
    Collider* own = nullptr;
    int acted = 0;

protected:
    void OnTriggerEntered(Collider& other) override {
        ++acted;
        if (own) own->SetEnabled(false);
        runtime().Destroy(&other.gameObject());
    }
};

class Triggers : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{}};
    Log log;

    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, BoxCollider** out = nullptr) {
        GameObject* o = rt.CreateObject(name);
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        if (out) *out = c;
        return o;
    }
    Recorder* Listen(GameObject* o, const std::string& label = "rec") {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->label = label;
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(1.0f / 60);
    }
};

TEST_F(Triggers, DrivingThroughAGateEntersOnceAndAgainAfterComingBack) {
    GameObject* gate = Box("Gate", {0, 0, 10}, {4, 2, 1}, true);
    GameObject* car = Box("Car", {0, 0, 0}, {2, 1, 4}, true);
    Listen(gate);
    std::vector<int> entryFrames;
    auto drive = [&](float from, float to) {
        const int steps = 80;
        for (int i = 0; i <= steps; ++i) {
            car->transform().SetPosition({0, 0, from + (to - from) * float(i) / steps});
            const size_t before = log.size();
            rt.Frame(1.0f / 60);
            if (log.size() != before) entryFrames.push_back(int(rt.GetTime().frameCount));
        }
    };
    drive(0, 20);
    EXPECT_EQ(log, (Log{"Gate.rec <- Car"}));
    drive(20, 0);
    EXPECT_EQ(log, (Log{"Gate.rec <- Car", "Gate.rec <- Car"}));
    ASSERT_EQ(entryFrames.size(), 2u);
    // Car front (z + 2) reaches the gate's back face (z = 9.5) at z = 7.5: step 30 of 80 on the
    // way there; on the way back its rear (z - 2) reaches 10.5 at z = 12.5, step 30 as well.
    EXPECT_EQ(entryFrames[0], 30);
    EXPECT_EQ(entryFrames[1], 81 + 30);
}

// Each way a side goes off while the car sits inside the gate: no entry while off, a new one
// once it is back on.
struct OffCase {
    const char* name;
    void (*off)(GameObject* car, BoxCollider* carCol, GameObject* gate, BoxCollider* gateCol, bool on);
};

class SwitchingOff : public Triggers, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchingOff, NoEntryWhileOffAndANewOneWhenBackOnInside) {
    BoxCollider *carCol, *gateCol;
    GameObject* gate = Box("Gate", {0, 0, 0}, {4, 2, 1}, true, &gateCol);
    GameObject* car = Box("Car", {0, 0, 0.5f}, {2, 1, 4}, false, &carCol);
    Listen(gate);
    Listen(car);
    Frames(1);
    ASSERT_EQ(log.size(), 2u);
    GetParam().off(car, carCol, gate, gateCol, false);
    Frames(3);
    car->transform().SetPosition({0.5f, 0, 0});  // moving while off changes nothing
    Frames(2);
    EXPECT_EQ(log.size(), 2u);
    GetParam().off(car, carCol, gate, gateCol, true);
    Frames(3);
    EXPECT_EQ(log, (Log{"Gate.rec <- Car", "Car.rec <- Gate", "Gate.rec <- Car", "Car.rec <- Gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    EitherSide, SwitchingOff,
    ::testing::Values(
        OffCase{"CarCollider", [](GameObject*, BoxCollider* c, GameObject*, BoxCollider*, bool on) { c->SetEnabled(on); }},
        OffCase{"GateCollider", [](GameObject*, BoxCollider*, GameObject*, BoxCollider* g, bool on) { g->SetEnabled(on); }},
        OffCase{"CarObject", [](GameObject* c, BoxCollider*, GameObject*, BoxCollider*, bool on) { c->SetActive(on); }},
        OffCase{"GateObject", [](GameObject*, BoxCollider*, GameObject* g, BoxCollider*, bool on) { g->SetActive(on); }},
        OffCase{"GateParentObject",
                [](GameObject*, BoxCollider*, GameObject* g, BoxCollider*, bool on) {
                    // The gate under a holder that is switched off: inactive in the hierarchy.
                    GameObject* holder = g->ParentObject();
                    if (!holder) {
                        holder = g->runtime().CreateObject("Holder");
                        g->transform().SetParent(&holder->transform());
                    }
                    holder->SetActive(on);
                }}),
    [](const ::testing::TestParamInfo<OffCase>& i) { return std::string(i.param.name); });

TEST_F(Triggers, AnObjectActivatedInsideAVolumeEnters) {
    GameObject* confetti = Box("Confetti", {0, 0, 0}, {1, 1, 1}, false);
    confetti->SetActive(false);
    GameObject* zone = Box("Zone", {0, 0, 0}, {10, 10, 10}, true);
    Listen(zone);
    Frames(3);
    EXPECT_TRUE(log.empty());
    confetti->SetActive(true);
    Frames(1);
    EXPECT_EQ(log, (Log{"Zone.rec <- Confetti"}));
}

TEST_F(Triggers, PairsThatNeverEnter) {
    // Two solid colliders, overlapping.
    GameObject* a = Box("A", {0, 0, 0}, {2, 2, 2}, false);
    GameObject* b = Box("B", {1, 0, 0}, {2, 2, 2}, false);
    Listen(a);
    Listen(b);
    // Two triggers on one object.
    GameObject* c = Box("C", {20, 0, 0}, {2, 2, 2}, true);
    c->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Listen(c);
    // A trigger switched off before its first step.
    BoxCollider* dCol;
    GameObject* d = Box("D", {0, 0, 0}, {2, 2, 2}, true, &dCol);
    dCol->SetEnabled(false);
    Listen(d);
    Frames(3);
    EXPECT_TRUE(log.empty());
    // A trigger that stops being one ends its pairs: making it one again is a new entry.
    BoxCollider* eCol;
    GameObject* e = Box("E", {40, 0, 0}, {2, 2, 2}, true, &eCol);
    Box("F", {40, 0, 0}, {1, 1, 1}, false);
    Listen(e);
    Frames(1);
    eCol->SetIsTrigger(false);
    Frames(1);
    eCol->SetIsTrigger(true);
    Frames(1);
    EXPECT_EQ(log, (Log{"E.rec <- F", "E.rec <- F"}));
}

TEST_F(Triggers, BothObjectsHearOfTheEntryWithTheOthersCollider) {
    BoxCollider *carCol, *cashCol;
    GameObject* car = Box("Car", {0, 0, 0}, {2, 1, 4}, false, &carCol);
    GameObject* cash = Box("Cash", {0, 0, 3}, {1, 1, 1}, true, &cashCol);
    Recorder* carA = Listen(car, "a");
    Recorder* carB = Listen(car, "b");
    Recorder* off = Listen(car, "off");
    off->SetEnabled(false);
    Recorder* cashRec = Listen(cash);
    cash->transform().SetPosition({0, 0, 1.5f});
    Frames(1);
    // The car's collider was switched on first, so the car's components are told first, in
    // their order on the object; a switched-off component is not told.
    EXPECT_EQ(log, (Log{"Car.a <- Cash", "Car.b <- Cash", "Cash.rec <- Car"}));
    EXPECT_EQ(carA->lastOther, cashCol);
    EXPECT_EQ(carB->lastOther, cashCol);
    EXPECT_EQ(cashRec->lastOther, carCol);
}

TEST_F(Triggers, EntriesOfOneFrameRunInSwitchOnOrder) {
    GameObject* g1 = Box("G1", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* g2 = Box("G2", {3, 0, 0}, {1, 1, 1}, true);
    GameObject* car = Box("Car", {100, 0, 0}, {5, 1, 1}, false);
    Listen(g2);
    Listen(g1);
    Listen(car);
    Frames(1);
    car->transform().SetPosition({1.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(log, (Log{"G1.rec <- Car", "Car.rec <- G1", "G2.rec <- Car", "Car.rec <- G2"}));
}

TEST_F(Triggers, AParentAndItsChildPair) {
    GameObject* root = Box("Pickup", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* child = Box("Body", {0, 0, 0}, {1, 1, 1}, false);
    child->transform().SetParent(&root->transform());
    Listen(root);
    Frames(1);
    EXPECT_EQ(log, (Log{"Pickup.rec <- Body"}));
}

TEST_F(Triggers, MovingAnAncestorCarriesTheCollidersUnderIt) {
    // Car/Model/Body: the path follower moves the root, the trigger sits two levels down.
    GameObject* car = rt.CreateObject("Car");
    GameObject* model = rt.CreateObject("Model");
    model->transform().SetParent(&car->transform());
    GameObject* body = Box("Body", {0, 0, 0}, {2, 1, 4}, false);
    body->transform().SetParent(&model->transform());
    GameObject* gate = Box("Gate", {0, 0, 10}, {4, 2, 1}, true);
    Listen(gate);
    for (int i = 1; i <= 40; ++i) {
        car->transform().SetPosition({0, 0, 0.5f * float(i)});
        if (i % 3 == 0) (void)body->transform().Position();  // others read world values between frames
        rt.Frame(1.0f / 60);
    }
    EXPECT_EQ(log, (Log{"Gate.rec <- Body"}));
    model->transform().SetLocalPosition({0, 0, -10});  // the middle one moves: back in the gate
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Triggers, AHookThatRemovesTheGateAndSwitchesOffTheCarIsSafe) {
    // Two gates side by side, entered in the same frame: only the first acts, as the car's
    // collider is off by the time the second entry would be told.
    BoxCollider* carCol;
    GameObject* car = Box("Car", {0, 0, -10}, {2, 1, 4}, true, &carCol);
    auto* breaker = car->AddComponent<GateBreaker>();
    breaker->own = carCol;
    Listen(car, "after");  // told nothing: the collider is off by its turn
    GameObject* left = Box("Left", {-1.6f, 0, 0}, {3, 2, 1}, true);
    GameObject* right = Box("Right", {1.6f, 0, 0}, {3, 2, 1}, true);
    Listen(left);
    Listen(right);
    Ref<GameObject> leftRef = left, rightRef = right;
    Frames(1);
    car->transform().SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(breaker->acted, 1);
    EXPECT_TRUE(log.empty());  // nor the gate, gone before its own components' turn
    EXPECT_FALSE(leftRef.IsAlive());
    EXPECT_TRUE(rightRef.IsAlive());
    // Back on inside the other gate: a new entry, which removes it too.
    carCol->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(breaker->acted, 2);
    EXPECT_FALSE(rightRef.IsAlive());
    EXPECT_EQ(rt.Get<PhysicsService>().ColliderCount(), 0);  // the car's collider is off again
}

TEST_F(Triggers, DestroyedBetweenFramesNeverEnters) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    Listen(gate);
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1}, false);
    rt.Destroy(car);
    BoxCollider* lone;
    GameObject* other = Box("Other", {0, 0, 0}, {1, 1, 1}, false, &lone);
    rt.Destroy(lone);
    (void)other;
    Frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(Triggers, TurnedAndScaledShapesFollowTheTransform) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* car = Box("Car", {2.3f, 0, 0}, {2, 2, 2}, false);
    Listen(gate);
    Frames(1);
    EXPECT_TRUE(log.empty());
    gate->transform().SetEulerAngles({0, 45, 0});  // its corner now reaches x = 1.41
    Frames(1);
    EXPECT_EQ(log, (Log{"Gate.rec <- Car"}));
    // Bounds still overlap here, the turned box does not: the pair ends, and coming back is a
    // new entry.
    car->transform().SetPosition({1.9f, 0, 1.9f});
    Frames(1);
    car->transform().SetPosition({2.3f, 0, 0});
    Frames(1);
    EXPECT_EQ(log, (Log{"Gate.rec <- Car", "Gate.rec <- Car"}));

    // A sphere's radius grows with its parent's largest scale, whatever the sign.
    GameObject* holder = rt.CreateObject("Holder");
    holder->transform().SetPosition({50, 0, 0});
    holder->transform().SetLocalScale({1, -3, 1});
    GameObject* ball = rt.CreateObject("Ball");
    ball->transform().SetParent(&holder->transform(), Reparent::KeepLocal);
    ball->AddComponent<SphereCollider>()->SetIsTrigger(true);  // radius 0.5 -> 1.5
    Listen(ball);
    Box("Probe", {51.4f, 0, 0}, {0.1f, 0.1f, 0.1f}, false);
    Frames(1);
    EXPECT_EQ(log.back(), "Ball.rec <- Probe");
}

}  // namespace
}  // namespace engine
