// Meshes drawn offscreen and read back: placement in the left-handed world, culling, property
// blocks over shared materials, per-slot blocks, decals, and instanced batching.
#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "render_fixture.h"

using namespace engine;
using render_test::Frame;
using render_test::Near;
using render_test::Rgba;

namespace {

constexpr int kW = 360, kH = 640;
const Color kClear{0.0f, 0.0f, 0.5f, 1.0f};
const Rgba kClearPx{0, 0, 128, 255};

// Flat light (ambient white, no sun) so that a pixel shows its albedo exactly.
Environment FlatLight() {
    Environment e;
    e.ambient = {1, 1, 1, 1};
    e.lightColor = {0, 0, 0, 1};
    return e;
}

// A camera 6 units behind the origin looking along +Z.
void BeginScene(Renderer& r, const Environment& env = FlatLight(), const Vec3& camPos = {0, 0, -6},
                const Quat& camRot = Quat(1, 0, 0, 0)) {
    r.BeginFrame(kW, kH, kClear);
    r.SetCamera(ViewFromPose(camPos, camRot), PerspectiveLH(60, float(kW) / float(kH), 0.1f, 100), camPos);
    r.SetEnvironment(env);
}

Frame EndScene(Renderer& r) {
    r.EndFrame();
    return render_test::Snapshot(r, kW, kH);
}

Mat4 At(const Vec3& p, float scale = 1) { return glm::scale(glm::translate(Mat4(1), p), Vec3(scale)); }

// Where a world point lands for the default camera, as fractions of the frame.
Vec2 ScreenOf(const Vec3& p, const Vec3& camPos = {0, 0, -6}) {
    const Vec4 c = PerspectiveLH(60, float(kW) / float(kH), 0.1f, 100) * ViewFromPose(camPos, Quat(1, 0, 0, 0)) *
                   Vec4(p, 1);
    return {c.x / c.w * 0.5f + 0.5f, c.y / c.w * 0.5f + 0.5f};
}

Rgba Px(const Color& c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 255}; }

}  // namespace

TEST(RenderMesh, RedBoxIsRedWhereItStandsAndClearElsewhere) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material red("Lit");
    red.SetColor("_Color", {1, 0, 0, 1});
    // Lit by the default sun: the box must still read as red.
    BeginScene(r, Environment{});
    r.Submit(&box, At({0, 0, 0}), &red);
    Frame f = EndScene(r);
    const Rgba c = f.AtFraction(0.5f, 0.5f);
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);
    EXPECT_TRUE(Near(f.AtFraction(0.05f, 0.05f), kClearPx, 1));
    EXPECT_TRUE(Near(f.AtFraction(0.95f, 0.95f), kClearPx, 1));
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
    EXPECT_EQ(r.LastFrameStats().triangles, 12);
}

// +X is right and +Y is up on screen for a camera looking along +Z; what is behind the camera
// or outside the view is culled.
TEST(RenderMesh, PlacementFollowsTheLeftHandedWorld) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material white("Unlit");
    struct Case {
        Vec3 pos;
        float fx, fy;  // where its centre should land
        bool visible;
    } cases[] = {
        {{1.2f, 0, 0}, 0.81f, 0.5f, true},
        {{-1.2f, 0, 0}, 0.19f, 0.5f, true},
        {{0, 2.0f, 0}, 0.5f, 0.79f, true},
        {{0, 0, -12}, 0.5f, 0.5f, false},  // behind the camera
        {{40, 0, 0}, 0.5f, 0.5f, false},   // far off to the side: culled, no draw call
    };
    for (const Case& c : cases)
        if (c.visible) {
            ASSERT_NEAR(ScreenOf(c.pos).x, c.fx, 0.01f);
            ASSERT_NEAR(ScreenOf(c.pos).y, c.fy, 0.01f);
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box at " << c.pos.x << ", " << c.pos.y << ", " << c.pos.z);
        BeginScene(r);
        r.Submit(&box, At(c.pos, 0.5f), &white);
        Frame f = EndScene(r);
        if (c.visible) {
            EXPECT_TRUE(Near(f.AtFraction(c.fx, c.fy), {255, 255, 255, 255}));
            EXPECT_TRUE(Near(f.AtFraction(1.0f - c.fx, 1.0f - c.fy), kClearPx, 1));
        } else {
            EXPECT_TRUE(Near(f.AtFraction(0.5f, 0.5f), kClearPx, 1));
        }
    }
    // The culled box never reached GL.
    EXPECT_EQ(r.LastFrameStats().drawCalls, 0);
}

TEST(RenderMesh, BackFacesAreCulledUnlessTheMaterialDrawsBothSides) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh plane(primitives::Plane(4, 4));
    Material m("Unlit");
    const Quat down = QuatFromEuler({90, 0, 0});  // looking straight down
    const Quat up = QuatFromEuler({-90, 0, 0});   // looking straight up
    struct Case {
        Vec3 cam;
        Quat rot;
        CullMode cull;
        bool seen;
    } cases[] = {
        {{0, 5, 0}, down, CullMode::Back, true},
        {{0, -5, 0}, up, CullMode::Back, false},
        {{0, -5, 0}, up, CullMode::Off, true},
    };
    for (const Case& c : cases) {
        m.cull = c.cull;
        BeginScene(r, FlatLight(), c.cam, c.rot);
        r.Submit(&plane, Mat4(1), &m);
        Frame f = EndScene(r);
        EXPECT_EQ(Near(f.AtFraction(0.5f, 0.5f), {255, 255, 255, 255}), c.seen) << "camera y " << c.cam.y;
    }
}

TEST(RenderMesh, PropertyBlockRecoloursOneRendererAndLeavesTheSharedMaterial) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material shared("Lit");
    shared.SetColor("_Color", {1, 1, 1, 1});
    PropertyBlock green;
    green.SetColor("_Color", {0, 1, 0, 1});
    BeginScene(r);
    r.Submit(&box, At({-1.2f, 0, 0}), &shared, &green);
    r.Submit(&box, At({1.2f, 0, 0}), &shared);
    Frame f = EndScene(r);
    EXPECT_TRUE(Near(f.AtFraction(0.19f, 0.5f), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(f.AtFraction(0.81f, 0.5f), {255, 255, 255, 255}));
    EXPECT_EQ(shared.GetColor("_Color"), Color(1, 1, 1, 1));
    // Same material and mesh, differing only in colour: one instanced draw.
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
}

// Two slots: slot 0 a box on the left, slot 1 a box on the right.
TEST(RenderMesh, PerSlotBlocksWinOverTheRendererBlockAndTheMaterial) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    MeshData md = primitives::Box();
    for (auto& p : md.positions) p.x -= 1.2f;
    MeshData right = primitives::Box();
    for (auto& p : right.positions) p.x += 1.2f;
    primitives::AppendSubmesh(md, right);
    Mesh twoSlots(md);
    ASSERT_EQ(twoSlots.SubmeshCount(), 2);

    Material grey("Lit");
    grey.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    Material yellow("Lit");
    yellow.SetColor("_Color", {1, 1, 0, 1});
    PropertyBlock red, blue;
    red.SetColor("_Color", {1, 0, 0, 1});
    blue.SetColor("_Color", {0, 0, 1, 1});
    const Rgba kGrey = Px({0.5f, 0.5f, 0.5f}), kYellow{255, 255, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

    struct Case {
        const char* name;
        std::vector<const Material*> mats;
        const PropertyBlock* whole;
        std::vector<const PropertyBlock*> slots;
        Rgba left, right;
        int drawCalls;  // slots that share material and block, one after the other, share a draw
    } cases[] = {
        {"one material for both slots", {&grey}, nullptr, {}, kGrey, kGrey, 1},
        {"the same material in each slot", {&grey, &grey}, nullptr, {}, kGrey, kGrey, 1},
        {"a material per slot", {&grey, &yellow}, nullptr, {}, kGrey, kYellow, 2},
        {"block on slot 1 only", {&grey, &grey}, nullptr, {nullptr, &blue}, kGrey, kBlue, 2},
        {"renderer block and slot block", {&grey, &yellow}, &red, {nullptr, &blue}, kRed, kBlue, 2},
        {"slot without material is not drawn", {&grey, nullptr}, nullptr, {}, kGrey, kClearPx, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginScene(r);
        r.Submit(&twoSlots, Mat4(1), c.mats.data(), int(c.mats.size()), c.whole, c.slots.data(), int(c.slots.size()));
        Frame f = EndScene(r);
        EXPECT_TRUE(Near(f.AtFraction(0.19f, 0.5f), c.left));
        EXPECT_TRUE(Near(f.AtFraction(0.81f, 0.5f), c.right));
        EXPECT_EQ(r.LastFrameStats().drawCalls, c.drawCalls);
    }
}

// A quad facing the camera, white, with a green side decal and a red top decal texture.
TEST(RenderMesh, DecalsShowWithWhiteTintAndHideWithTransparentBlack) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh quad(primitives::Quad(4, 4));
    auto greenTex = Texture::Solid("green", {0, 1, 0, 1});
    auto redTex = Texture::Solid("red", {1, 0, 0, 1});
    Material body("Lit");
    body.SetColor("_Color", {1, 1, 1, 1});
    const Color white{1, 1, 1, 1}, clear{0, 0, 0, 0}, halfBlue{0, 0, 1, 0.5f};
    struct Case {
        const char* name;
        const Texture* tex1;
        Color tint1;
        const Texture* tex2;
        Color tint2;
        Rgba want;
    } cases[] = {
        {"no decal", nullptr, white, nullptr, white, {255, 255, 255, 255}},
        {"side decal, white tint", greenTex.get(), white, nullptr, white, {0, 255, 0, 255}},
        {"side decal, transparent black tint", greenTex.get(), clear, nullptr, white, {255, 255, 255, 255}},
        // The tint multiplies the texture (green x blue = black), its alpha covers half.
        {"side decal, half blue tint", greenTex.get(), halfBlue, nullptr, white, {128, 128, 128, 255}},
        {"top decal over the side decal", greenTex.get(), white, redTex.get(), white, {255, 0, 0, 255}},
        {"top decal hidden", greenTex.get(), white, redTex.get(), clear, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyBlock b;
        b.SetTexture("_DecalTex", c.tex1);
        b.SetColor("_DecalColor", c.tint1);
        b.SetTexture("_DecalTex2", c.tex2);
        b.SetColor("_DecalColor2", c.tint2);
        BeginScene(r);
        r.Submit(&quad, Mat4(1), &body, &b);
        Frame f = EndScene(r);
        EXPECT_TRUE(Near(f.AtFraction(0.5f, 0.5f), c.want, 3));
    }
}

TEST(RenderMesh, TwoHundredBoxesSharingAMaterialTakeOneDrawCall) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material shared("Lit");
    std::vector<PropertyBlock> blocks(200);
    BeginScene(r, FlatLight(), {0, 0, -30});
    for (int i = 0; i < 200; ++i) {
        const int col = i % 20, row = i / 20;
        blocks[size_t(i)].SetColor("_Color", {float(col) / 19.0f, float(row) / 9.0f, 0.5f, 1});
        r.Submit(&box, At({float(col) * 1.0f - 9.5f, float(row) * 2.0f - 9.0f, 0}, 0.8f), &shared, &blocks[size_t(i)]);
    }
    Frame f = EndScene(r);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
    EXPECT_EQ(r.LastFrameStats().triangles, 200 * 12);
    // Each instance keeps its own colour: check the corners of the grid.
    const Vec2 s = ScreenOf({-9.5f, -9.0f, 0}, {0, 0, -30});
    const int x = int(s.x * kW), y = int(s.y * kH);
    EXPECT_TRUE(Near(f.At(x, y), Px({0, 0, 0.5f}), 3));
    EXPECT_TRUE(Near(f.At(kW - 1 - x, kH - 1 - y), Px({1, 1, 0.5f}), 3));
}

TEST(RenderMesh, BlocksWithTexturesGroupOnlyWithTheSameBlock) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material shared("Lit");
    auto decal = Texture::Solid("decal", {1, 0, 0, 1});
    PropertyBlock withDecal, otherDecal;
    withDecal.SetTexture("_DecalTex", decal.get());
    otherDecal.SetTexture("_DecalTex", decal.get());
    BeginScene(r, FlatLight(), {0, 0, -20});
    for (int i = 0; i < 10; ++i) r.Submit(&box, At({float(i) - 5, 2, 0}), &shared, &withDecal);
    for (int i = 0; i < 10; ++i) r.Submit(&box, At({float(i) - 5, -2, 0}), &shared, &otherDecal);
    for (int i = 0; i < 10; ++i) r.Submit(&box, At({float(i) - 5, 0, 0}), &shared);
    EndScene(r);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 3);
}

TEST(RenderMesh, TransparentMaterialBlendsOverWhatIsBehind) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh quad(primitives::Quad(4, 4));
    Material glass("Unlit");
    glass.SetColor("_Color", {1, 0, 0, 0.5f});
    glass.MakeTransparent();
    Material wall("Unlit");
    wall.SetColor("_Color", {0, 0, 1, 1});
    BeginScene(r);
    r.Submit(&quad, Mat4(1), &glass);  // nearer, submitted first: still drawn after the wall
    r.Submit(&quad, At({0, 0, 1}, 2), &wall);
    Frame f = EndScene(r);
    EXPECT_TRUE(Near(f.AtFraction(0.5f, 0.5f), {128, 0, 128, 255}, 3));
}

// A renderer's own copy of a shared material (recoloured in the copy) must not be drawn with
// the original's values just because the two would otherwise batch.
TEST(RenderMesh, CopiedMaterialDrawsWithItsOwnValues) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material shared("Lit");
    auto tex = Texture::Solid("red", {1, 0, 0, 1});
    Material copy = shared;
    copy.SetTexture("_MainTex", tex.get());
    EXPECT_NE(copy.Id(), shared.Id());
    BeginScene(r);
    r.Submit(&box, At({-1.2f, 0, 0}), &shared);
    r.Submit(&box, At({1.2f, 0, 0}), &copy);
    Frame f = EndScene(r);
    EXPECT_TRUE(Near(f.AtFraction(0.19f, 0.5f), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(f.AtFraction(0.81f, 0.5f), {255, 0, 0, 255}));
    EXPECT_EQ(r.LastFrameStats().drawCalls, 2);
}
