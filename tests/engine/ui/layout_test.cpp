// Screen layout: the canvas's scale from 9:21 phones to 4:3 tablets, anchored rectangles at
// corners, centre and stretched, and elements moved, turned and scaled through their transform.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using ui_test::AddElement;
using ui_test::Anchoring;

namespace {

struct Screen {
    int w, h;
    float scale[3];  // the canvas factor at match 0 (width), 0.5 and 1 (height)
};
// 720x1280 reference; a 4:3 tablet on its side and a 9:21 phone.
const Screen kScreens[] = {{720, 1280, {1, 1, 1}},
                           {1080, 1920, {1.5f, 1.5f, 1.5f}},
                           {1440, 1080, {2, 1.2990381f, 0.84375f}},
                           {1080, 2520, {1.5f, 1.7184659f, 1.96875f}}};

void ExpectRect(const Vec4& got, const Vec4& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
}

class LayoutTest : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{}};
    GameObject* canvas = ui_test::MakeCanvas(rt);
};

}  // namespace

TEST_F(LayoutTest, ScaleBlendsWidthAndHeightRatiosByTheMatchFactor) {
    auto* c = canvas->GetComponent<Canvas>();
    const float matches[] = {0, 0.5f, 1};
    for (const Screen& s : kScreens)
        for (int m = 0; m < 3; ++m) {
            c->SetMatchWidthOrHeight(matches[m]);
            EXPECT_NEAR(c->ScaleFactor(s.w, s.h), s.scale[m], 1e-5f) << s.w << "x" << s.h << " match " << matches[m];
        }
}

TEST_F(LayoutTest, AnchoredRectsOnPhonesAndTablets) {
    // Each expected coordinate is (fraction of the screen side, reference pixels times the scale).
    struct Part {
        float ofScreen, refPixels;
    };
    struct Case {
        const char* name;
        Anchoring a;
        Part x, y, w, h;
    };
    const Case cases[] = {
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}}, {0, 20}, {0, 30}, {0, 100}, {0, 50}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}}, {1, -120}, {1, -80}, {0, 100}, {0, 50}},
        {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {0.5f, -100}, {0.5f, -50}, {0, 200}, {0, 100}},
        {"top centre, pivot on top", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 100}}, {0.5f, -200}, {1, -200}, {0, 400}, {0, 100}},
        {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {0, 20}, {0, 20}, {1, -40}, {1, -40}},
        {"bar along the bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}}, {0, 0}, {0, 10}, {1, 0}, {0, 80}},
        {"column on the right", {{1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {60, -200}}, {1, -70}, {0, 100}, {0, 60}, {1, -200}},
    };
    for (const Case& c : cases) {
        GameObject* e = AddElement(rt, canvas, c.name, c.a);
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << s.w << "x" << s.h);
            const float k = s.scale[1];
            auto at = [&](Part p, int side) { return p.ofScreen * float(side) + p.refPixels * k; };
            ExpectRect(e->GetComponent<UIRect>()->PixelRect(s.w, s.h), {at(c.x, s.w), at(c.y, s.h), at(c.w, s.w), at(c.h, s.h)});
        }
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsMoveScaleAndTurn) {
    // A 400x400 panel in the middle of 720x1280, and a child inset by 10 on each side.
    GameObject* panel = AddElement(rt, canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    GameObject* inner = AddElement(rt, panel, "Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    auto rectOf = [](GameObject* o) { return o->GetComponent<UIRect>()->PixelRect(720, 1280); };
    ExpectRect(rectOf(inner), {170, 450, 380, 380});

    panel->GetComponent<UIRect>()->SetAnchoredPosition({50, 0});
    ExpectRect(rectOf(inner), {220, 450, 380, 380});
    panel->transform().SetLocalPosition({-50, 20, 0});  // the transform's offset adds to it
    ExpectRect(rectOf(inner), {170, 470, 380, 380});
    panel->transform().SetLocalPosition({0, 0, 0});
    panel->GetComponent<UIRect>()->SetAnchoredPosition({0, 0});

    panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // about the panel's pivot (360, 640)
    ExpectRect(rectOf(inner), {265, 545, 190, 190});
    ExpectRect(rectOf(panel), {260, 540, 200, 200});
    panel->transform().SetLocalScale({1, 1, 1});

    // A needle standing up from the centre, turned a quarter counter-clockwise: it points left.
    GameObject* needle = AddElement(rt, canvas, "Needle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {10, 100}});
    auto* r = needle->GetComponent<UIRect>();
    EXPECT_TRUE(r->Contains({360, 700}, 720, 1280));
    needle->transform().SetLocalEulerAngles({0, 0, 90});
    ExpectRect(rectOf(needle), {260, 635, 100, 10});
    EXPECT_TRUE(r->Contains({300, 640}, 720, 1280));
    EXPECT_FALSE(r->Contains({360, 700}, 720, 1280));
    EXPECT_FALSE(r->Contains({420, 640}, 720, 1280));
}

TEST_F(LayoutTest, ReadsTheInputScreenSizeWhenNoneIsGiven) {
    GameObject* e = AddElement(rt, canvas, "Corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    rt.GetInput().SetScreenSize(1080, 1920);
    ExpectRect(e->GetComponent<UIRect>()->PixelRect(), {930, 1770, 150, 150});
}
