// Transforms: Euler read-back, world and local values under parents, rotation helpers,
// re-parenting and liveness of destroyed objects.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
// Compares component by component with an absolute tolerance; the default 1e-4 absorbs the
// rounding of sine, cosine and quaternion products on values of the size used here.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// The comparison is exact, so the angles must come back without quaternion rounding, each wrapped
// into [0, 360): 725 - 720 = 5 and -1 + 360 = 359. The literal 359.999999f is nearer to 360 than
// to the float below it, so it is stored as 360 and must read 0.
TEST(Euler, ReadBackIsExactAndInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},    {{-10, 0, 0}, {350, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},     {{0, -90, 0}, {0, 270, 0}},      {{0, 725, -1}, {0, 5, 359}},
        {{0.5f, 359.999999f, 0}, {0.5f, 0, 0}},
    };
    Runtime rt{RuntimeConfig{}};
    Transform& t = rt.CreateObject("T")->transform();
    for (const auto& c : cases) {
        t.SetLocalEulerAngles(c.in);
        EXPECT_EQ(t.LocalEulerAngles(), c.out) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

// Compares rotations rather than angles, because at a pitch of 90 yaw and roll turn about the same
// axis and many angle pairs describe one rotation.
TEST(Euler, QuaternionRoundTripsThroughEulerInTheZXYOrder) {
    const Vec3 cases[] = {{30, 45, 60}, {80, 10, 200}, {300, 170, 5}, {0, 90, 0}, {90, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = QuatFromEuler(e);
        const Quat back = QuatFromEuler(EulerFromQuat(q));
        // q and -q are the same rotation, so the dot product may be near 1 or -1; hence the
        // absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Near the poles the pitch still reads back to the hundredth it was made with.
    for (float pitch : {89.99f, -89.99f, 89.9f})
        EXPECT_NEAR(NormalizeAngle(EulerFromQuat(QuatFromEuler({pitch, 30, 10})).x), NormalizeAngle(pitch), 2e-3f);
    // Yaw +90 turns forward (+Z) to the right (+X); pitch +90 turns it down.
    ExpectVec(QuatFromEuler({0, 90, 0}) * kVecForward, {1, 0, 0});
    ExpectVec(QuatFromEuler({90, 0, 0}) * kVecForward, {0, -1, 0});
    // Z is applied first, then X, then Y.
    const Quat q = QuatFromEuler({10, 20, 30});
    // A quaternion product acts on a vector from right to left, so the rightmost factor turns it
    // first.
    const Quat manual = AngleAxis(20, kVecUp) * AngleAxis(10, kVecRight) * AngleAxis(30, kVecForward);
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(TransformTest, WorldAndLocalUnderARotatedScaledParent) {
    Runtime rt{RuntimeConfig{}};
    Transform& p = rt.CreateObject("P")->transform();
    Transform& c = rt.CreateObject("C")->transform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetParent(&p, Reparent::KeepLocal);
    c.SetLocalPosition({0, 0, 1});
    // The parent's scale, rotation and position apply in that order: (0,0,1) doubles to (0,0,2),
    // yaw 90 makes it (2,0,0), and adding (10,0,0) gives (12,0,0).
    ExpectVec(c.Position(), {12, 0, 0});
    ExpectVec(c.Forward(), {1, 0, 0});
    c.SetPosition({10, 0, 4});
    // The inverse path: (10,0,4) less the parent's position is (0,0,4), yaw -90 makes it (-4,0,0),
    // and halving gives (-2,0,0).
    ExpectVec(c.LocalPosition(), {-2, 0, 0});
    // Re-parenting to the root keeps the world pose.
    c.SetParent(nullptr);
    ExpectVec(c.Position(), {10, 0, 4});
    // With no parent left to scale it, the child's own scale must take over the factor of 2.
    ExpectVec(c.LocalScale(), {2, 2, 2});
    EXPECT_EQ(rt.ActiveScene(), nullptr);
}

TEST(TransformTest, RotateAroundAWorldPointMovesAndTurns) {
    Runtime rt{RuntimeConfig{}};
    Transform& t = rt.CreateObject("T")->transform();
    t.SetPosition({0, 0, 5});
    // The offset from the pivot, (0,0,5), turns to (5,0,0), and the object's own yaw turns by the
    // same 90 degrees.
    t.RotateAround({0, 0, 0}, kVecUp, 90);
    ExpectVec(t.Position(), {5, 0, 0});
    EXPECT_EQ(t.EulerAngles(), Vec3(0, 90, 0));
    // The turn is about the object's own axes: 10 degrees of roll simply joins the yaw of 90.
    // About the world Z axis it would tilt the forward direction instead.
    t.Rotate({0, 0, 10});
    ExpectVec(t.LocalEulerAngles(), {0, 90, 10});
    t.LookAt({5, 0, 10});
    ExpectVec(t.Forward(), {0, 0, 1});
}

TEST(TransformTest, ChildrenKeepTheirOrderAndFindByPath) {
    Runtime rt{RuntimeConfig{}};
    GameObject* root = rt.CreateObject("Root");
    for (const char* n : {"A", "B", "C"}) rt.CreateObject(n)->transform().SetParent(&root->transform(), Reparent::KeepLocal);
    ASSERT_EQ(root->transform().ChildCount(), 3);
    EXPECT_EQ(root->transform().GetChild(1)->gameObject().Name(), "B");
    GameObject* deep = rt.CreateObject("Deep");
    deep->transform().SetParent(root->transform().GetChild(2), Reparent::KeepLocal);
    // The path is relative to the searched transform, so it starts at a child and leaves out
    // "Root".
    EXPECT_EQ(root->transform().Find("C/Deep"), &deep->transform());
    EXPECT_EQ(root->transform().Find("C/Nope"), nullptr);
    // A cycle is refused.
    root->transform().SetParent(&deep->transform());
    EXPECT_EQ(root->transform().Parent(), nullptr);
}

TEST(Liveness, DestroyedObjectsAndTheirChildrenAndComponentsReadAsAbsent) {
    Runtime rt{RuntimeConfig{}};
    GameObject* parent = rt.CreateObject("P");
    GameObject* child = rt.CreateObject("C");
    child->transform().SetParent(&parent->transform());
    Component* comp = child->AddComponent<Component>();
    Ref<GameObject> rp = parent, rc = child;
    Ref<Component> rcomp = comp;
    EXPECT_TRUE(rp && rc && rcomp);
    // The three references must read absent straight away, before the next frame runs.
    rt.Destroy(parent);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rcomp);
    EXPECT_EQ(rcomp.Get(), nullptr);
    rt.Frame(1.0f / 60);
    // The memory is gone and the slot may be reused: the old reference still reads absent.
    GameObject* fresh = rt.CreateObject("Fresh");
    EXPECT_FALSE(rp);
    EXPECT_TRUE(Ref<GameObject>(fresh));
    EXPECT_EQ(rt.FindObject("P"), nullptr);
}

TEST(Liveness, ComponentLookupOnSelfAncestorsChildrenAndByInterface) {
    struct Marker {
        virtual ~Marker() = default;
    };
    // Marker is a second base unrelated to Component, so finding it by interface must yield the
    // Marker part of the object, whose address can differ from the Component part.
    struct Tagged : Component, Marker {};
    struct Other : Component {};
    Runtime rt{RuntimeConfig{}};
    GameObject* top = rt.CreateObject("Top");
    GameObject* mid = rt.CreateObject("Mid");
    GameObject* leaf = rt.CreateObject("Leaf");
    mid->transform().SetParent(&top->transform());
    leaf->transform().SetParent(&mid->transform());
    Tagged* t = top->AddComponent<Tagged>();
    Other* o = leaf->AddComponent<Other>();
    EXPECT_EQ(leaf->GetComponentInParent<Tagged>(), t);  // the parent's parent
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), static_cast<Marker*>(t));
    EXPECT_EQ(top->GetComponentInChildren<Other>(), o);
    // The plain lookup stays on the object itself; the match on the child below does not count.
    EXPECT_EQ(mid->GetComponent<Other>(), nullptr);
    leaf->SetActive(false);
    EXPECT_EQ(top->GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(top->GetComponentInChildren<Other>(Inactive::Include), o);
    // Destroying a component leaves its object alive, so the lookup on leaf is still valid and
    // finds nothing, even before a frame runs.
    rt.Destroy(o);
    EXPECT_EQ(leaf->GetComponent<Other>(), nullptr);
}
