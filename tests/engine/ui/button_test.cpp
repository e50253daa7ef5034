// Buttons: which taps reach the bound operation (inside, outside, slid off, covered, inactive,
// on top of another button, across canvases), and bindings checked when a file loads.
#include <gtest/gtest.h>

#include <functional>

#include "engine/runtime/scene_loader.h"
#include "engine/ui/ui_button.h"
#include "support/content_runtime.h"
#include "ui_fixture.h"

using namespace engine;
using ui_test::AddElement;
using ui_test::AddImage;
using ui_test::Anchoring;

namespace {

// Exercises UI button taps end to end by counting calls to an operation that buttons are bound to
// by name. The tests feed a pointer press and release into a runtime's input, step a frame after
// each, and compare the counters with what the press, the release and the elements stacked over
// the button should give. The first tests build canvas and buttons in code. The last ones load
// them from scene JSON, where a working binding must reach its target and a broken one must be
// reported at its exact JSON path.
class TapCounter : public Component {
public:
    int taps = 0;
    void Count() { ++taps; }
    // The name given here is the one bindings look up: Bind, the scene's "_operation" and the "(it
    // has Count)" error text below all depend on it.
    static void Describe(TypeBuilder<TapCounter>& t) { t.Operation("Count", &TapCounter::Count); }
};
TUNERUN_COMPONENT(TapCounter, "TapCounter");

// A 200x100 button in the middle of the canvas: (260, 590)-(460, 690) on 720x1280.
const Anchoring kMiddle{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};
const Vec2 kInside{360, 640}, kOutside{100, 100};

// A canvas and two tap counters, A and B, that buttons call.
struct ButtonTest {
    // Declared first because members initialise in declaration order, and the canvas and both
    // counters are created from it.
    Runtime rt{RuntimeConfig{}};
    GameObject* canvas = ui_test::MakeCanvas(rt);
    TapCounter* a = rt.CreateObject("A")->AddComponent<TapCounter>();
    TapCounter* b = rt.CreateObject("B")->AddComponent<TapCounter>();

    GameObject* MakeButton(GameObject* parent, const char* name, TapCounter* target, const Anchoring& at = kMiddle) {
        GameObject* o = AddElement(rt, parent, name, at);
        AddImage(o, {1, 1, 1, 1});
        std::string why;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value; a failed bind still prints its reason.
        EXPECT_TRUE(o->AddComponent<UIButton>()->Bind(&target->gameObject(), "TapCounter", "Count", &why)) << why;
        return o;
    }
    // A frame runs after each pointer event, so the press and the release are handled in separate
    // frames.
    void Tap(Vec2 down, Vec2 up) {
        rt.GetInput().FeedPointerDown(down);
        rt.Frame(1.0f / 60);
        rt.GetInput().FeedPointerUp(up);
        rt.Frame(1.0f / 60);
    }
};

}  // namespace

TEST(Button, OnlyAPressAndReleaseOverTheTopmostLiveButtonTaps) {
    struct Case {
        const char* name;
        std::function<void(ButtonTest&, GameObject* button)> setUp;
        Vec2 down, up;
        // Both counters are checked in every case, so a tap that reaches the wrong button fails as
        // well as one that is lost.
        int tapsA, tapsB;
    };
    const Case cases[] = {
        {"inside", nullptr, kInside, kInside, 1, 0},
        {"outside", nullptr, kOutside, kOutside, 0, 0},
        {"slid off before lifting", nullptr, kInside, kOutside, 0, 0},
        {"slid on after pressing elsewhere", nullptr, kOutside, kInside, 0, 0},
        {"inactive", [](ButtonTest&, GameObject* btn) { btn->SetActive(false); }, kInside, kInside, 0, 0},
        {"inactive parent",
         [](ButtonTest& t, GameObject* btn) {
             // The group stretches over the whole canvas, so with KeepLocal the button stays at
             // (260, 590)-(460, 690) and only the inactive parent can stop the tap.
             GameObject* group = AddElement(t.rt, t.canvas, "Group", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
             btn->transform().SetParent(&group->transform(), Reparent::KeepLocal);
             group->SetActive(false);
         },
         kInside, kInside, 0, 0},
        {"not interactable", [](ButtonTest&, GameObject* btn) { btn->GetComponent<UIButton>()->SetInteractable(false); },
         kInside, kInside, 0, 0},
        {"covered by an image", [](ButtonTest& t, GameObject*) { AddImage(AddElement(t.rt, t.canvas, "Cover", kMiddle), {0, 0, 0, 0}); },
         kInside, kInside, 0, 0},
        {"covered by an image that lets the pointer through",
         [](ButtonTest& t, GameObject*) {
             AddImage(AddElement(t.rt, t.canvas, "Cover", kMiddle), {0, 0, 0, 1})->SetRaycastTarget(false);
         },
         kInside, kInside, 1, 0},
        {"its own child image", [](ButtonTest& t, GameObject* btn) { AddImage(AddElement(t.rt, btn, "Icon", {}), {1, 0, 0, 1}); },
         kInside, kInside, 1, 0},
        {"under a later button", [](ButtonTest& t, GameObject*) { t.MakeButton(t.canvas, "Later", t.b); }, kInside, kInside, 0, 1},
        {"over an earlier button, outside the later one",
         [](ButtonTest& t, GameObject*) {
             // Centred at (440, 640) and 40 wide, the later button spans x 420 to 460, so the tap
             // at x 360 misses it and reaches the one below.
             t.MakeButton(t.canvas, "Later", t.b, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 0}, {40, 40}});
         },
         kInside, kInside, 1, 0},
        {"under a canvas of a higher sort order",
         [](ButtonTest& t, GameObject*) {
             GameObject* top = ui_test::MakeCanvas(t.rt, "Top", 1);
             AddImage(top, {0, 0, 0, 0});
         },
         kInside, kInside, 0, 0},
        {"over a canvas of a lower sort order",
         [](ButtonTest& t, GameObject*) {
             // Created after the button's canvas but sorted below it, so sort order has to win
             // over creation order.
             GameObject* below = ui_test::MakeCanvas(t.rt, "Below", -1);
             AddImage(below, {0, 0, 0, 0});
         },
         kInside, kInside, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonTest t;
        // The button is made before setUp runs, so whatever a case adds to the same canvas comes
        // later and lies on top.
        GameObject* button = t.MakeButton(t.canvas, "Button", t.a);
        // Cases without a setup hold an empty std::function, and calling that would throw.
        if (c.setUp) c.setUp(t, button);
        t.Tap(c.down, c.up);
        EXPECT_EQ(t.a->taps, c.tapsA);
        EXPECT_EQ(t.b->taps, c.tapsB);
    }
}

TEST(Button, HitsFollowTheScreenSize) {
    ButtonTest t;
    t.MakeButton(t.canvas, "Button", t.a);
    t.rt.GetInput().SetScreenSize(1080, 1920);  // the button is now (390, 885)-(690, 1035)
    // x 680 lies inside only at the new scale of 1.5; at 720x1280 the button ends at 460.
    t.Tap({680, 960}, {680, 960});
    EXPECT_EQ(t.a->taps, 1);
    t.Tap({700, 960}, {700, 960});
    // Still 1, because x 700 is past the right edge at 690.
    EXPECT_EQ(t.a->taps, 1);
}

namespace {

// The overlay as a designer writes it: a start panel whose button calls one of its operations.
std::string OverlayScene(const std::string& button) {
    return R"({"name": "UI", "objects": [
      {"name": "Overlay", "components": [{"type": "Canvas"}, {"type": "UIRect"}], "children": [
        {"name": "StartPanel", "components": [{"type": "UIRect"}, {"type": "TapCounter"}]},
        {"name": "Label", "components": [{"type": "UIRect"}, {"type": "TextLabel", "_text": "Tap to start"}]},
        {"name": "Button", "components": [
          {"type": "UIRect", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]},
          )" + button + R"(]}]}]})";
}

}  // namespace

TEST(ButtonFile, ATapOnALoadedButtonCallsTheBoundOperation) {
    testsupport::ContentRuntime content;
    content.Write("scenes/ui.json", OverlayScene(R"({"type": "UIButton", "_target": "Overlay/StartPanel",
        "_component": "TapCounter", "_operation": "Count"})"));
    Runtime& rt = content.Start({"scenes/ui.json"});
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    // The button's anchors stretch it over the whole canvas, so a press near the corner hits, and
    // lifting a few pixels away still counts as a tap.
    rt.GetInput().FeedPointerDown({10, 10});
    rt.Frame(1.0f / 60);
    rt.GetInput().FeedPointerUp({12, 14});
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.FindObject("UI/Overlay/StartPanel")->GetComponent<TapCounter>()->taps, 1);
}

TEST(ButtonFile, ABrokenBindingIsReportedAtItsField) {
    // children[2] is the Button after StartPanel and Label, and components[1] is the UIButton
    // after its UIRect; reordering OverlayScene changes this path.
    const std::string at = "scenes/ui.json:$.objects[0].children[2].components[1].";
    struct Case {
        const char* button;
        std::string error;
    };
    const Case cases[] = {
        {R"("_target": "Overlay/StartPanel", "_component": "Nope", "_operation": "Count")",
         at + "_component: unknown component type \"Nope\""},
        {R"("_target": "Overlay/StartPanel", "_component": "TapCounter", "_operation": "Jump")",
         at + "_operation: TapCounter has no operation \"Jump\" (it has Count)"},
        {R"("_target": "Overlay/Label", "_component": "TapCounter", "_operation": "Count")",
         at + "_target: \"Label\" has no TapCounter component"},
        {R"("_component": "TapCounter", "_operation": "Count")", at + "_target: a button needs the object it acts on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        testsupport::TempDir dir;
        dir.Write("build.json", R"(["scenes/ui.json"])");
        dir.Write("scenes/ui.json", OverlayScene(std::string(R"({"type": "UIButton", )") + c.button + "}"));
        const LoadErrors errors = SceneLoader::ValidateContent(dir.Path());
        // Fatal, because the next line reads list[0]; exactly one error also means a bad binding
        // sets off no follow-up errors.
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.list[0], c.error);
    }
}
