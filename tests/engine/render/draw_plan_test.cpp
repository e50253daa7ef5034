// The draw plan on its own, without GL: which items share a draw, and in which order the draws,
// the instances and the stream's quads come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/draw_plan.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/shaders.h"
#include "engine/render/texture.h"

namespace engine::render_detail {
namespace {

// Fake textures: the plan only compares their addresses.
const Texture* FakeTexture(int n) { return reinterpret_cast<const Texture*>(uintptr_t(0x1000 * n)); }

struct DrawPlanTest : ::testing::Test {
    ShaderProgram programs[2];  // never built: the plan only orders by their addresses
    Mesh box{primitives::Box()};
    Mesh ball{primitives::Sphere(1)};
    Material red{"Lit"}, blue{"Lit"};
    FrameItems items;
    DrawPlan plan;

    MeshItem Item(const Mesh& mesh, const Material& mat, float x, const PropertySet* whole = nullptr,
                  int program = 0) {
        MeshItem it{};
        it.mesh = &mesh;
        it.submesh = 0;
        it.indexStart = 0;
        it.indexCount = mesh.GetSubmesh(0).indexCount;
        it.material = &mat;
        it.whole = whole;
        it.slot = nullptr;
        it.program = &programs[program];
        it.world = glm::translate(Mat4(1.0f), Vec3(x, 0, 0));
        it.color = Vec4(x, 0, 0, 1);
        it.shareable = !whole || whole->OnlyColor();
        it.depth = 10;
        return it;
    }
    StreamQuad Quad(const Texture* texture, BlendMode blend, float depth, float tag) {
        StreamQuad q{};
        q.texture = texture;
        q.blend = blend;
        q.depth = depth;
        for (StreamVertex& v : q.v) v = MakeVertex({tag, 0, 0}, 0, 0, {1, 1, 1, 1});
        return q;
    }
};

TEST_F(DrawPlanTest, OpaqueItemsSortByProgramMaterialAndMeshAndMergeRepeatsIntoInstancedDraws) {
    ASSERT_LT(red.Id(), blue.Id());
    ASSERT_LT(box.Id(), ball.Id());
    // Submitted interleaved: the plan gathers equal keys, keeping submission order within a run.
    items.opaque = {Item(ball, blue, 0), Item(box, red, 1),  Item(box, blue, 2), Item(box, red, 3),
                    Item(ball, blue, 4), Item(box, red, 5, nullptr, 1)};
    plan.Build(items);
    const auto& ops = plan.Ops();
    ASSERT_EQ(ops.size(), 4u);
    struct Want {
        const Mesh* mesh;
        const Material* material;
        const ShaderProgram* program;
        uint32_t first;
        int count;
    };
    const Want want[] = {{&box, &red, &programs[0], 0, 2},
                         {&box, &blue, &programs[0], 2, 1},
                         {&ball, &blue, &programs[0], 3, 2},
                         {&box, &red, &programs[1], 5, 1}};
    for (size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ops[i].kind, DrawOp::Mesh);
        EXPECT_EQ(ops[i].item->mesh, want[i].mesh);
        EXPECT_EQ(ops[i].item->material, want[i].material);
        EXPECT_EQ(ops[i].item->program, want[i].program);
        EXPECT_EQ(ops[i].first, want[i].first);
        EXPECT_EQ(ops[i].count, want[i].count);
        EXPECT_FALSE(ops[i].transparent);
    }
    // The instance data is laid out in draw order: each instance carries its item's colour and
    // world matrix (the x of both is the item's number).
    const float order[] = {1, 3, 2, 0, 4, 5};
    ASSERT_EQ(plan.Instances().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(plan.Instances()[i].color[0], order[i]) << i;
        EXPECT_EQ(plan.Instances()[i].world[12], order[i]) << i;
    }
    EXPECT_TRUE(plan.Stream().empty());
}

TEST_F(DrawPlanTest, BlocksSettingMoreThanColourGroupOnlyWithTheVeryBlock) {
    PropertySet tintOnly, decalA, decalB;
    tintOnly.SetColor(prop::kColor, {0, 1, 0, 1});
    decalA.SetTexture(PropertyIdOf("_DecalTex"), FakeTexture(1));
    decalB.SetTexture(PropertyIdOf("_DecalTex"), FakeTexture(1));  // the same values, another block
    items.opaque = {Item(box, red, 0, &decalA), Item(box, red, 1, &tintOnly), Item(box, red, 2, &decalB),
                    Item(box, red, 3, &decalA), Item(box, red, 4)};
    plan.Build(items);
    const auto& ops = plan.Ops();
    ASSERT_EQ(ops.size(), 3u);
    int total = 0;
    for (const DrawOp& op : ops) total += op.count;
    EXPECT_EQ(total, 5);
    // The colour-only block shares with the item without blocks; each decal block keeps its own draw.
    for (const DrawOp& op : ops) {
        if (op.item->whole == &decalA) EXPECT_EQ(op.count, 2);
        else if (op.item->whole == &decalB) EXPECT_EQ(op.count, 1);
        else EXPECT_EQ(op.count, 2);
    }
}

TEST_F(DrawPlanTest, TransparentMeshesAndWorldQuadsGoBackToFrontThenTextThenTheUiInSubmissionOrder) {
    Material glass{"Lit"};
    glass.MakeTransparent();
    MeshItem far = Item(box, glass, 7), near = Item(box, glass, 8);
    far.depth = 30;
    near.depth = 5;
    items.transparentMeshes = {near, far};
    items.opaque = {Item(box, red, 9)};
    items.sky = true;
    const Texture* smoke = FakeTexture(1);
    const Texture* spark = FakeTexture(2);
    const Texture* glyphs = FakeTexture(3);
    // Depths: 20 and 20 (a tie: submission order), 12 (added, not blended: premultiplied blending
    // takes both in one draw), 10 and 10 (another texture).
    items.worldQuads = {Quad(smoke, BlendMode::Alpha, 20, 0), Quad(smoke, BlendMode::Alpha, 20, 1),
                        Quad(spark, BlendMode::Alpha, 10, 4), Quad(smoke, BlendMode::Additive, 12, 2),
                        Quad(spark, BlendMode::Alpha, 10, 5)};
    // Two labels, the nearer submitted first: drawn after all the world, the farther first.
    items.worldText = {Quad(glyphs, BlendMode::Alpha, 2, 7), Quad(glyphs, BlendMode::Alpha, 40, 6)};
    const auto solid = Texture::Solid("ui", {1, 1, 1, 1});
    const auto other = Texture::Solid("ui2", {1, 0, 0, 1});
    AppendUiQuad(items.ui, UIQuad{{0, 0, 10, 10}, {0, 0, 1, 1}, solid.get()}, nullptr);
    AppendUiQuad(items.ui, UIQuad{{0, 0, 10, 10}, {0, 0, 1, 1}, solid.get()}, nullptr);
    AppendUiQuad(items.ui, UIQuad{{0, 0, 10, 10}, {0, 0, 1, 1}, other.get()}, nullptr);
    AppendUiQuad(items.ui, UIQuad{{0, 0, 0, 10}, {0, 0, 1, 1}, other.get()}, nullptr);  // empty: dropped
    plan.Build(items);

    struct Want {
        DrawOp::Kind kind;
        const Texture* texture;
        uint32_t first;
        int count;
    };
    const Want want[] = {
        {DrawOp::Mesh, nullptr, 0, 1},       // the opaque box
        {DrawOp::Sky, nullptr, 0, 1},        // the sky, where the opaque meshes left the far plane
        {DrawOp::Mesh, nullptr, 1, 1},       // far glass (depth 30)
        {DrawOp::World, smoke, 1, 3},        // depths 20, 20 and 12, merged
        {DrawOp::World, spark, 4, 2},        // depth 10, merged
        {DrawOp::Mesh, nullptr, 2, 1},       // near glass (depth 5)
        {DrawOp::World, glyphs, 6, 2},       // the labels, far then near
        {DrawOp::Ui, solid.get(), 8, 2},     // the UI after the world
        {DrawOp::Ui, other.get(), 10, 1},
    };
    const auto& ops = plan.Ops();
    ASSERT_EQ(ops.size(), std::size(want));
    for (size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ops[i].kind, want[i].kind);
        EXPECT_EQ(ops[i].first, want[i].first);
        EXPECT_EQ(ops[i].count, want[i].count);
        if (want[i].kind == DrawOp::Mesh) {
            EXPECT_EQ(ops[i].transparent, i != 0);
            continue;
        }
        if (want[i].texture) {
            EXPECT_EQ(ops[i].texture, want[i].texture);
        }
    }
    EXPECT_EQ(ops[2].item->color.x, 7);
    EXPECT_EQ(ops[5].item->color.x, 8);
    // The stream holds the sky quad, the world quads and the labels in drawing order (tagged by
    // their x), then the UI quads.
    const auto& stream = plan.Stream();
    ASSERT_EQ(stream.size(), 11u * 4);
    const float tags[] = {0, 1, 2, 4, 5, 6, 7};
    for (size_t q = 0; q < 7; ++q)
        for (int v = 0; v < 4; ++v) EXPECT_EQ(stream[(q + 1) * 4 + size_t(v)].pos[0], tags[q]) << q;
}

// A particle system's quads: one group sorted at the mean of their depths, with its quads in the
// order the group asks for; a transparent mesh among them cuts the group at its depth.
struct GroupQuads {
    std::vector<float> depths;  // each quad is tagged by its number in x
    bool backToFront;
};

void AddGroup(FrameItems& items, const Texture* texture, const GroupQuads& g) {
    QuadGroup group{};
    group.texture = texture;
    group.blend = BlendMode::Alpha;
    group.firstQuad = uint32_t(items.groupDepths.size());
    group.quadCount = uint32_t(g.depths.size());
    group.backToFront = g.backToFront;
    group.nearest = *std::min_element(g.depths.begin(), g.depths.end());
    group.farthest = *std::max_element(g.depths.begin(), g.depths.end());
    float sum = 0;
    for (size_t i = 0; i < g.depths.size(); ++i) {
        for (int v = 0; v < 4; ++v) items.groupVertices.push_back(MakeVertex({float(i), 0, 0}, 0, 0, {1, 1, 1, 1}));
        items.groupDepths.push_back(g.depths[i]);
        sum += g.depths[i];
    }
    group.depth = sum / float(g.depths.size());
    items.groups.push_back(group);
}

// The x tags of the stream's quads, in drawing order.
std::vector<float> Tags(const DrawPlan& plan) {
    std::vector<float> tags;
    for (size_t q = 0; q < plan.Stream().size() / 4; ++q) tags.push_back(plan.Stream()[q * 4].pos[0]);
    return tags;
}

TEST_F(DrawPlanTest, AGroupSortsAsOneItemAtItsMeanDepthWithItsQuadsInTheOrderItAsks) {
    const Texture* dots = FakeTexture(1);
    const Texture* sign = FakeTexture(2);
    struct Case {
        const char* name;
        bool backToFront;
        std::vector<float> tags;  // the group's quads 0..3, the sign quads 10 (depth 9) and 11 (depth 4)
    };
    const Case cases[] = {
        // Mean depth 6: between the signs, although its farthest quad is behind the far sign.
        {"in submission order", false, {10, 0, 1, 2, 3, 11}},
        // Back to front among themselves, the tie (quads 1 and 3) in submission order.
        {"back to front", true, {10, 2, 1, 3, 0, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items.Clear();
        items.worldQuads = {Quad(sign, BlendMode::Alpha, 9, 10), Quad(sign, BlendMode::Alpha, 4, 11)};
        AddGroup(items, dots, {{3, 7, 10, 7}, c.backToFront});
        plan.Build(items);
        EXPECT_EQ(Tags(plan), c.tags);
        // The sign, the group's quads in one draw, the sign.
        ASSERT_EQ(plan.Ops().size(), 3u);
        EXPECT_EQ(plan.Ops()[1].texture, dots);
        EXPECT_EQ(plan.Ops()[1].count, 4);
    }
}

TEST_F(DrawPlanTest, ATransparentMeshAmongAGroupsQuadsCutsTheGroupThere) {
    Material glass{"Lit"};
    glass.MakeTransparent();
    MeshItem pane = Item(box, glass, 0);
    pane.depth = 5;
    const Texture* sparks = FakeTexture(1);
    struct Case {
        const char* name;
        bool backToFront;
        std::vector<float> before, after;  // the group's quads drawn before and after the pane
    };
    // Quad 3 stands at the pane's very depth: it goes after it, as a tie of single items does.
    const Case cases[] = {{"in submission order", false, {0, 2, 4}, {1, 3}},
                          {"back to front", true, {4, 0, 2}, {3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items.Clear();
        items.transparentMeshes = {pane};
        AddGroup(items, sparks, {{8, 2, 6, 5, 9}, c.backToFront});
        plan.Build(items);
        const auto& ops = plan.Ops();
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(ops[0].kind, DrawOp::World);
        EXPECT_EQ(ops[1].kind, DrawOp::Mesh);
        EXPECT_EQ(ops[2].kind, DrawOp::World);
        std::vector<float> want = c.before;
        want.insert(want.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Tags(plan), want);
        EXPECT_EQ(ops[0].count, int(c.before.size()));
        EXPECT_EQ(ops[2].first, uint32_t(c.before.size()));
    }
    // A pane in front of all of the group's quads leaves it whole.
    items.Clear();
    items.transparentMeshes = {pane};
    AddGroup(items, sparks, {{8, 6, 9}, false});
    plan.Build(items);
    ASSERT_EQ(plan.Ops().size(), 2u);
    EXPECT_EQ(plan.Ops()[0].count, 3);
}

TEST_F(DrawPlanTest, AnEmptyFrameAndARebuildLeaveNothingOfTheFrameBefore) {
    items.opaque = {Item(box, red, 0)};
    items.worldQuads = {Quad(FakeTexture(1), BlendMode::Alpha, 3, 0)};
    AddGroup(items, FakeTexture(2), {{2, 1}, true});
    plan.Build(items);
    EXPECT_EQ(plan.Ops().size(), 3u);
    items.Clear();
    plan.Build(items);
    EXPECT_TRUE(plan.Ops().empty());
    EXPECT_TRUE(plan.Instances().empty());
    EXPECT_TRUE(plan.Stream().empty());
}

}  // namespace
}  // namespace engine::render_detail
