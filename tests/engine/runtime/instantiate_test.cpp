// Copies of template objects, prefab uses in scene files with their overrides, and data
// assets shared by reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"
#include "test_types.h"

using namespace engine;
using datatests::HookLog;
using datatests::Holder;
using datatests::TestSO;
using Log = std::vector<std::string>;

namespace {

// Keeps the trace lines that carry an "active" key. The result is a snapshot, so a test can
// compare the count before and after a step.
std::vector<nlohmann::json> ActiveLines(const testsupport::ContentRuntime& c) {
    std::vector<nlohmann::json> out;
    for (const auto& l : c.TraceLines())
        if (l.contains("active")) out.push_back(l);
    return out;
}

// One loaded scene for the copy tests. Its template has references to its own child, from the
// child back to the root and to an object outside, besides a disabled component and an inactive
// child. A separate inactive root has a child that is itself active.
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the tests of the program, so lines left by an earlier one must go
        // before the scene loads.
        HookLog().clear();
        c.Write("data/gear.json", R"({"type": "TestSO", "_value": 42})");
        c.Write("scenes/s.json", R"({"name": "S", "objects": [
            {"name": "Outside"},
            {"name": "Template", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
             "tag": "Player", "layer": 3,
             "components": [{"type": "Holder", "_flag": true, "_count": 7, "_speed": 1.5, "_label": "t",
                             "_offset": [1, 2, 3], "_tint": "#ff000080", "_mood": "angry",
                             "_target": "Template/Child", "_peer": "Template/Child", "_data": "data/gear.json",
                             "_list": [1, 2], "_parts": [{"_name": "door", "_price": 5}]}],
             "children": [
               {"name": "Child", "position": [0, 1, 0],
                "components": [{"type": "Holder", "_target": "Outside", "_peer": "Template"},
                               {"type": "Other", "enabled": false}]},
               {"name": "Sleeper", "active": false, "components": [{"type": "Holder"}]}]},
            {"name": "Asleep", "active": false, "components": [{"type": "Holder"}],
             "children": [{"name": "Kid", "components": [{"type": "Holder"}]}]}]})");
        c.Start({"scenes/s.json"});
        // Loads the first scene of the list given to Start and expects an empty list back. A fatal
        // failure in SetUp keeps the test body from running, so the tests can use `tmpl` without
        // checking it.
        ASSERT_EQ(c.Load(0), Log{});
        tmpl = c.Rt().FindObject("S/Template");
        ASSERT_NE(tmpl, nullptr);
        // Drops the lines the load itself wrote, so what a test finds here comes from its own
        // calls.
        HookLog().clear();
    }
    testsupport::ContentRuntime c;
    GameObject* tmpl = nullptr;
};

}  // namespace

TEST_F(InstantiateTest, CopiesChildrenAndAuthoredValuesDeeply) {
    // This field is not among those the scene file writes. Setting it on the template makes a copy
    // of the whole object's memory show up as 99 where 0 is expected.
    tmpl->GetComponent<Holder>()->runtimeCount = 99;
    GameObject* copy = c.Rt().Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->Name(), "Template");
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 3);
    EXPECT_EQ(copy->GetScene(), c.Rt().ActiveScene());
    // A copy made without a parent is a root of the active scene, even though it keeps the name
    // and place of its template.
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    EXPECT_EQ(copy->transform().Position(), Vec3(1, 0, 0));
    EXPECT_EQ(copy->transform().LocalEulerAngles(), Vec3(0, 90, 0));
    EXPECT_EQ(copy->transform().LocalScale(), Vec3(2, 2, 2));
    ASSERT_EQ(copy->transform().ChildCount(), 2);
    GameObject& child = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(child.Name(), "Child");
    EXPECT_EQ(child.transform().LocalPosition(), Vec3(0, 1, 0));
    // Guards against a copy that merely lists the template's own child again.
    EXPECT_NE(&child, &tmpl->transform().GetChild(0)->gameObject());

    const Holder& a = *tmpl->GetComponent<Holder>();
    Holder& b = *copy->GetComponent<Holder>();
    EXPECT_EQ(b._flag, true);
    EXPECT_EQ(b._count, 7);
    EXPECT_EQ(b._speed, 1.5f);
    EXPECT_EQ(b._label, "t");
    EXPECT_EQ(b._offset, Vec3(1, 2, 3));
    EXPECT_EQ(b._tint, a._tint);
    EXPECT_EQ(b._mood, datatests::Mood::Angry);
    EXPECT_EQ(b._list, (std::vector<int>{1, 2}));
    EXPECT_EQ(b._parts, (std::vector<datatests::Part>{{"door", 5}}));
    EXPECT_EQ(b.runtimeCount, 0) << "only authored values are copied";
    // The copy owns its values: changing it leaves the template alone.
    b._list.push_back(3);
    b._parts[0]._price = 6;
    EXPECT_EQ(a._list.size(), 2u);
    EXPECT_EQ(a._parts[0]._price, 5);
    // A disabled component stays disabled in the copy.
    auto* other = child.GetComponent<datatests::Other>();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->Enabled());
}

// The root refers forward to its child and the child back to the root, so references can be
// settled only once both copies exist. What decides between redirecting and keeping is whether the
// target lies inside the copied tree.
TEST_F(InstantiateTest, ReferencesInsideTheTemplatePointAtTheCopiesAndOutsideOnesStay) {
    GameObject* copy = c.Rt().Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    GameObject& child = copy->transform().GetChild(0)->gameObject();
    Holder& root = *copy->GetComponent<Holder>();
    Holder& kid = *child.GetComponent<Holder>();
    EXPECT_EQ(root._target.Get(), &child);
    EXPECT_EQ(root._peer.Get(), &kid);
    EXPECT_EQ(kid._peer.Get(), &root);
    // Outside is not part of the copied tree, so the copy and the template refer to the same
    // object.
    EXPECT_EQ(kid._target.Get(), c.Rt().FindObject("S/Outside"));
    EXPECT_EQ(root._data, tmpl->GetComponent<Holder>()->_data) << "assets are shared, never copied";
    // The template's own references are untouched.
    EXPECT_EQ(tmpl->GetComponent<Holder>()->_target.Get(), &tmpl->transform().GetChild(0)->gameObject());
}

TEST_F(InstantiateTest, TheCopysHooksRunAndItsStartComesInTheNextFrame) {
    GameObject* copy = c.Rt().Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    // Parent first, then the child; the inactive Sleeper waits.
    EXPECT_EQ(HookLog(), (Log{"S/Template.created", "S/Template/Child.created"}));
    HookLog().clear();
    c.Frame();
    for (const char* o : {"S/Template.start", "S/Template/Child.start"})
        EXPECT_EQ(std::count(HookLog().begin(), HookLog().end(), o), 2) << o << ": the template's and the copy's";
    GameObject& sleeper = copy->transform().GetChild(1)->gameObject();
    // The inactive flag is copied too, and a component below it gets no created hook while it
    // stays set.
    EXPECT_FALSE(sleeper.ActiveSelf());
    EXPECT_FALSE(sleeper.GetComponent<Holder>()->WasCreated());
}

TEST_F(InstantiateTest, InactiveTemplateGivesAnInactiveCopyThatIsCreatedWhenSwitchedOn) {
    GameObject* asleep = c.Rt().FindObject("S/Asleep");
    ASSERT_NE(asleep, nullptr);
    // Taken as a difference, so active lines traced by the load do not matter.
    const size_t activeLinesBefore = ActiveLines(c).size();
    GameObject* copy = c.Rt().Instantiate(*asleep);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_FALSE(copy->ActiveInHierarchy());
    // Kid is active by its own flag but sits under an inactive root, so neither of the two is
    // created yet.
    EXPECT_EQ(HookLog(), Log{});
    EXPECT_EQ(ActiveLines(c).size(), activeLinesBefore) << "a copy that starts inactive did not change its flag";
    copy->SetActive(true);
    // Both hooks run inside SetActive, parent before child, without waiting for a frame.
    EXPECT_EQ(HookLog(), (Log{"S/Asleep.created", "S/Asleep/Kid.created"}));
    EXPECT_FALSE(asleep->ActiveSelf()) << "the template is not switched on with it";
}

TEST_F(InstantiateTest, PositionAndRotationGivenPlaceTheCopy) {
    const Vec3 at(5, 6, 7);
    const Quat turn = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    // The place is passed by pointer and may be left out, as the other tests do; the copy then
    // takes the template's. When given, it replaces the template's position of (1, 0, 0) and does
    // not add to it.
    GameObject* copy = c.Rt().Instantiate(*tmpl, &at, &turn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Position(), at);
    // The angle is worked back from a quaternion, so it is compared with a tolerance.
    EXPECT_NEAR(copy->transform().EulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(tmpl->transform().Position(), Vec3(1, 0, 0));
}

TEST_F(InstantiateTest, CopyOfAChildBecomesARootWithItsWorldPlace) {
    GameObject* child = c.Rt().FindObject("S/Template/Child");
    ASSERT_NE(child, nullptr);
    GameObject* copy = c.Rt().Instantiate(*child);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    // The child's local position is (0, 1, 0). Its parent doubles it, turns it about the y axis,
    // which leaves it as it is, and moves it by (1, 0, 0), giving (1, 2, 0) in the world. Copying
    // the local values alone would put the new root at (0, 1, 0).
    const Vec3 p = copy->transform().Position(), q = child->transform().Position();
    EXPECT_NEAR(p.x, q.x, 1e-5);
    EXPECT_NEAR(p.y, q.y, 1e-5);
    EXPECT_NEAR(p.z, q.z, 1e-5);
    // Its reference to its former parent is outside the copy, so it stays.
    EXPECT_EQ(copy->GetComponent<Holder>()->_peer.Get(), tmpl->GetComponent<Holder>());
}

TEST(PrefabUseTest, SceneFilesUsePrefabsWithOverridesAndReferToTheirParts) {
    HookLog().clear();
    testsupport::ContentRuntime c;
    // The reference is written with the prefab's own root name, Car. It must still resolve in a
    // use that the scene renames to Red.
    c.Write("prefabs/car.json", R"({"name": "Car", "components": [{"type": "Holder", "_count": 1}], "children": [
        {"name": "Body", "components": [{"type": "Holder", "_count": 2, "_target": "Car/Wheel", "_label": "body"}]},
        {"name": "Wheel"}]})");
    // An override names its object by a path below the prefab's root; without "object" it means
    // the root itself. Pointer refers to an object that exists only once the prefab has been
    // expanded, so scene references are resolved after that.
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"prefab": "prefabs/car.json", "name": "Red", "position": [1, 2, 3],
         "overrides": [{"object": "Body", "type": "Holder", "_count": 9},
                       {"type": "Holder", "_label": "red car", "_spawn": {"prefab": "prefabs/car.json"}}],
         "children": [{"name": "Flag"}]},
        {"prefab": "prefabs/car.json"},
        {"name": "Pointer", "components": [{"type": "Holder", "_target": "Red/Body", "_peer": "Red/Body"}]}]})");
    Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), Log{});

    GameObject* red = rt.FindObject("S/Red");
    // The second use gives no name and so keeps the one in the prefab file.
    GameObject* plain = rt.FindObject("S/Car");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(red->transform().Position(), Vec3(1, 2, 3));
    GameObject* redBody = rt.FindObject("S/Red/Body");
    ASSERT_NE(redBody, nullptr);
    // The prefab writes 2 and the override 9. The label from the same component, checked next,
    // shows that an override replaces single fields and not the component.
    EXPECT_EQ(redBody->GetComponent<Holder>()->_count, 9);
    EXPECT_EQ(redBody->GetComponent<Holder>()->_label, "body") << "fields not overridden keep the prefab's values";
    EXPECT_EQ(red->GetComponent<Holder>()->_label, "red car");
    EXPECT_EQ(red->GetComponent<Holder>()->_count, 1);
    EXPECT_NE(rt.FindObject("S/Red/Flag"), nullptr) << "extra children join the copy";
    EXPECT_EQ(rt.FindObject("S/Car/Body")->GetComponent<Holder>()->_count, 2) << "an override changes one use only";
    // References inside the prefab point into each copy; the scene can point into a copy too.
    EXPECT_EQ(redBody->GetComponent<Holder>()->_target.Get(), rt.FindObject("S/Red/Wheel"));
    EXPECT_EQ(rt.FindObject("S/Car/Body")->GetComponent<Holder>()->_target.Get(), rt.FindObject("S/Car/Wheel"));
    Holder* pointer = rt.FindObject("S/Pointer")->GetComponent<Holder>();
    EXPECT_EQ(pointer->_target.Get(), redBody);
    EXPECT_EQ(pointer->_peer.Get(), redBody->GetComponent<Holder>());

    // A prefab reference points at the template, which never runs and can be copied later.
    GameObject* spawnTemplate = red->GetComponent<Holder>()->_spawn.Get();
    ASSERT_NE(spawnTemplate, nullptr);
    EXPECT_TRUE(spawnTemplate->GetScene()->IsInert());
    EXPECT_FALSE(spawnTemplate->GetComponent<Holder>()->WasCreated());
    // The uses are created in file order, parent before child. Wheel and Flag have no component
    // and log nothing, and no line comes from the template.
    EXPECT_EQ(HookLog(), (Log{"S/Red.created", "S/Red/Body.created", "S/Car.created", "S/Car/Body.created",
                              "S/Pointer.created"}));
    GameObject* spawned = rt.Instantiate(*spawnTemplate);
    ASSERT_NE(spawned, nullptr);
    // The template sits in an inert scene; a copy placed there as well would not run.
    EXPECT_EQ(spawned->GetScene(), rt.ActiveScene());
    EXPECT_TRUE(spawned->GetComponent<Holder>()->WasCreated());
    // The template still has 2, not the 9 of Red: an override is applied to the copy and not
    // written back to the prefab.
    EXPECT_EQ(spawned->transform().Find("Body")->gameObject().GetComponent<Holder>()->_count, 2);
}

// The flag has to be applied before the copy's hooks run. Copying first and then calling
// SetActive(false) would log a created line, and probably an active one.
TEST(PrefabUseTest, ActiveKeyOfAUseSwitchesTheCopyWithoutTracingAChange) {
    HookLog().clear();
    testsupport::ContentRuntime c;
    c.Write("prefabs/p.json", R"({"name": "P", "components": [{"type": "Holder"}]})");
    c.Write("scenes/s.json", R"({"name": "S", "objects": [{"prefab": "prefabs/p.json", "active": false}]})");
    Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), Log{});
    GameObject* p = rt.FindObject("S/P");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->ActiveSelf());
    EXPECT_EQ(HookLog(), Log{});
    EXPECT_EQ(ActiveLines(c), std::vector<nlohmann::json>{});
}

TEST(DataAssetTest, ReferencesToOneFileShareOneAsset) {
    testsupport::ContentRuntime c;
    c.Write("data/gear.json", R"({"type": "TestSO", "_value": 3, "_next": "data/top.json"})");
    c.Write("data/top.json", R"({"type": "TestSO", "_value": 4})");
    // B writes the same path with a redundant "./" in it. Paths must be normalised before the
    // lookup, or B would get a second asset with equal values.
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"name": "A", "components": [{"type": "Holder", "_data": "data/gear.json"}]},
        {"name": "B", "components": [{"type": "Holder", "_data": "data/./gear.json"}]}]})");
    c.Write("scenes/t.json", R"({"name": "T", "objects": [
        {"name": "C", "components": [{"type": "Holder", "_data": "data/gear.json"}]}]})");
    Runtime& rt = c.Start({"scenes/s.json", "scenes/t.json"});
    ASSERT_EQ(c.Load(0), Log{});
    const TestSO* a = rt.FindObject("S/A")->GetComponent<Holder>()->_data;
    ASSERT_NE(a, nullptr);
    // Compares addresses, since two separate assets loaded from one file would have equal
    // contents.
    EXPECT_EQ(rt.FindObject("S/B")->GetComponent<Holder>()->_data, a);
    EXPECT_EQ(a->_value, 3);
    // The name comes from the file name without its extension; the JSON gives none.
    EXPECT_EQ(a->Name(), "gear");
    EXPECT_EQ(a->AssetPath(), "data/gear.json");
    ASSERT_NE(a->_next, nullptr);
    EXPECT_EQ(a->_next->_value, 4);
    // Assets live for the run: a later scene gets the same one.
    ASSERT_EQ(c.Load(1), Log{});
    EXPECT_EQ(rt.FindObject("T/C")->GetComponent<Holder>()->_data, a);
    LoadErrors errors;
    // This file was first loaded through the `_next` reference. Asking for it by path finds that
    // same asset, so both routes share one store.
    EXPECT_EQ(rt.Assets().Load("data/top.json", errors, "test"), a->_next);
    EXPECT_TRUE(errors.Empty());
}

TEST(PrefabUseTest, PrefabsInsidePrefabsAreCopiedWithTheirReferences) {
    HookLog().clear();
    testsupport::ContentRuntime c;
    c.Write("prefabs/wheel.json", R"({"name": "Wheel", "components": [{"type": "Holder", "_count": 4}]})");
    // The car refers to FL, the name given to the wheel's use, so the inner prefab must be
    // expanded before the car's own references resolve. The override raises the count from 4 to 5
    // inside the car, and both copies of the car must carry it.
    c.Write("prefabs/car.json", R"({"name": "Car",
        "components": [{"type": "Holder", "_target": "Car/FL", "_peer": "Car/FL"}],
        "children": [{"prefab": "prefabs/wheel.json", "name": "FL",
                      "overrides": [{"type": "Holder", "_count": 5}]}]})");
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"prefab": "prefabs/car.json", "name": "One"}, {"prefab": "prefabs/car.json", "name": "Two"}]})");
    Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), Log{});
    for (const char* car : {"S/One", "S/Two"}) {
        GameObject* o = rt.FindObject(car);
        ASSERT_NE(o, nullptr) << car;
        GameObject* fl = rt.FindObject(std::string(car) + "/FL");
        ASSERT_NE(fl, nullptr) << car;
        // With two cars in the scene, a reference left pointing at the template or at the other
        // car's wheel would fail here.
        EXPECT_EQ(o->GetComponent<Holder>()->_target.Get(), fl) << car;
        EXPECT_EQ(o->GetComponent<Holder>()->_peer.Get(), fl->GetComponent<Holder>()) << car;
        EXPECT_EQ(fl->GetComponent<Holder>()->_count, 5) << car;
    }
    // Nested copies follow the same order as plain children: a car, its wheel, then the next car.
    EXPECT_EQ(HookLog(), (Log{"S/One.created", "S/One/FL.created", "S/Two.created", "S/Two/FL.created"}));
    // Only the two uses and the two templates (kept inert for later copies) exist: the car's
    // template holds its own wheel, so three inert objects under two roots.
    size_t live = 0, inert = 0;
    Log inertRoots;
    for (const auto& o : rt.AllObjects()) {
        (o->GetScene()->IsInert() ? inert : live)++;
        if (o->GetScene()->IsInert() && !o->ParentObject()) inertRoots.push_back(o->Name());
    }
    // Sorted so that the check does not depend on the order in which the runtime lists its
    // objects.
    std::sort(inertRoots.begin(), inertRoots.end());
    EXPECT_EQ(live, 4u);
    EXPECT_EQ(inert, 3u);
    EXPECT_EQ(inertRoots, (Log{"Car", "Wheel"}));
}

TEST(FieldLoadTest, EveryWrittenFormOfAValueLoads) {
    testsupport::ContentRuntime c;
    // Covers both ends of the int range, whole numbers for a float and the reverse, enum values by
    // number and by name, and colours as hex text or as three or four numbers.
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"name": "A", "components": [{"type": "Holder", "_count": -2147483648, "_speed": 2, "_tint": "#FF000080",
                                      "_mood": 1, "_target": null, "_list": [], "_offset": [0.5, -1, 1e3]}]},
        {"name": "B", "components": [{"type": "Holder", "_count": 2147483647, "_tint": [0.5, 0.25, 0], "_mood": "angry",
                                      "_parts": [{}]}]},
        {"name": "C", "components": [{"type": "Holder", "_count": 3.0, "_tint": [0, 0, 0, 0.5], "enabled": false}]}]})");
    Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), Log{});
    const Holder& a = *rt.FindObject("S/A")->GetComponent<Holder>();
    const Holder& b = *rt.FindObject("S/B")->GetComponent<Holder>();
    const Holder& cc = *rt.FindObject("S/C")->GetComponent<Holder>();
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(a._count, -2147483647 - 1);
    EXPECT_EQ(b._count, 2147483647);
    EXPECT_EQ(cc._count, 3);
    EXPECT_EQ(a._speed, 2.0f);
    EXPECT_EQ(a._offset, Vec3(0.5f, -1, 1000));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502 and not exactly a half.
    EXPECT_EQ(a._tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(b._tint, Color(0.5f, 0.25f, 0, 1)) << "alpha defaults to 1";
    EXPECT_EQ(cc._tint, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(a._mood, datatests::Mood::Angry);
    EXPECT_EQ(b._mood, datatests::Mood::Angry);
    // A null in the file counts as no reference given.
    EXPECT_FALSE(a._target.WasSet());
    EXPECT_EQ(b._parts, (std::vector<datatests::Part>{{"", 0}})) << "a record's missing fields keep their defaults";
    EXPECT_FALSE(cc.Enabled());
    EXPECT_TRUE(a.Enabled());
}

TEST(PrefabUseTest, AnOverrideChangesTheFirstComponentOfItsType) {
    testsupport::ContentRuntime c;
    c.Write("prefabs/p.json", R"({"name": "P", "components": [{"type": "Holder", "_count": 1}, {"type": "Holder", "_count": 2}]})");
    // Two components of one type make the override and the `_peer` reference ambiguous. Both must
    // settle on the same one, or a scene could change one component and point at the other.
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"prefab": "prefabs/p.json", "overrides": [{"type": "Holder", "_count": 9}]},
        {"name": "Ref", "components": [{"type": "Holder", "_peer": "P"}]}]})");
    Runtime& rt = c.Start({"scenes/s.json"});
    ASSERT_EQ(c.Load(0), Log{});
    std::vector<Holder*> holders;
    rt.FindObject("S/P")->GetComponents(holders);
    ASSERT_EQ(holders.size(), 2u);
    // The list follows the order in the prefab file: the first goes from 1 to 9 and the second
    // keeps its 2.
    EXPECT_EQ(holders[0]->_count, 9);
    EXPECT_EQ(holders[1]->_count, 2);
    EXPECT_EQ(rt.FindObject("S/Ref")->GetComponent<Holder>()->_peer.Get(), holders[0]) << "the one a reference finds";
}
