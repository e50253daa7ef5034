// Loading and saving without GL: PNG round trip, sprite atlases and their errors, font layout,
// procedural meshes.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/png_writer.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "support/temp_content.h"

#include <glm/ext/matrix_transform.hpp>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// 4 x 2: bottom row red, green, blue, white; top row all transparent black.
std::vector<uint8_t> SmallImage() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
            0,   0, 0, 0,   0, 0,   0, 0,   0, 0, 0,   0,   0,   0,   0,   0};
}

}  // namespace

TEST(RenderAssets, PngRoundTripKeepsRowsBottomFirst) {
    testsupport::TempDir tmp;
    const fs::path png = fs::path(tmp.Path()) / "round.png";
    std::string error;
    ASSERT_TRUE(WritePng(png.string(), 4, 2, SmallImage(), &error)) << error;
    auto tex = Texture::Load(png.string(), &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Width(), 4);
    EXPECT_EQ(tex->Height(), 2);
    EXPECT_EQ(tex->Pixels(), SmallImage());
    EXPECT_EQ(tex->Name(), "round");
}

TEST(RenderAssets, BadImagesAndWritesReportTheFile) {
    testsupport::TempDir tmp;
    const fs::path dir = tmp.Path();
    std::string error;
    const fs::path junk = tmp.Write("junk.png", "not a png");
    EXPECT_FALSE(Texture::Load(junk.string(), &error));
    EXPECT_EQ(error.rfind(junk.string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(WritePng((dir / "no/such/dir/x.png").string(), 4, 2, SmallImage(), &error));
    EXPECT_NE(error.find("x.png: "), std::string::npos) << error;
    EXPECT_FALSE(WritePng((dir / "short.png").string(), 4, 4, SmallImage(), &error));
}

// The first bytes of a PNG whose header gives w x h: what the size check reads, nothing after it.
static std::string PngHeader(uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xff);
    return b + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

// Pictures are PNG only, and no larger than kMaxSide a side: other formats and oversized
// headers are refused from their first bytes, with the reason, before any decoding.
TEST(RenderAssets, OnlyPngsWithinTheSizeBoundLoad) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"JPEG", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), "it is a JPEG image, and pictures are PNG files only"},
        {"GIF", "GIF89a\x03\0\x02\0", "it is a GIF image"},
        {"BMP", "BM\xd2\0\0\0", "it is a BMP image"},
        {"PSD", "8BPS\0\x01", "it is a Photoshop (PSD) image"},
        {"HDR", "#?RADIANCE\n", "it is an HDR image"},
        {"text", "not a picture", "it does not begin with the PNG signature"},
        {"empty", "", "it does not begin with the PNG signature"},
        {"signature alone", PngHeader(4, 4).substr(0, 8), "its header (IHDR) is missing or cut short"},
        {"bomb", PngHeader(16384, 16384), "the PNG image is 16384 x 16384 pixels; a picture may be at most 4096 x 4096"},
        {"one too wide", PngHeader(4097, 1), "4097 x 1 pixels"},
        {"beyond 31 bits", PngHeader(0x80000000u, 1), "2147483648 x 1 pixels"},
        {"no pixels", PngHeader(0, 5), "a size of 0 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Texture::FromPng("t", c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The bound itself is a size a picture may have.
    testsupport::TempDir tmp;
    const std::string edge = (fs::path(tmp.Path()) / "edge.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(edge, Texture::kMaxSide, 1, std::vector<uint8_t>(size_t(Texture::kMaxSide) * 4, 255), &error));
    auto tex = Texture::Load(edge, &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Width(), Texture::kMaxSide);
}

TEST(RenderAssets, SpriteAtlasMapsPixelRectsToUvs) {
    testsupport::TempDir tmp;
    const fs::path dir = tmp.Path();
    ASSERT_TRUE(WritePng((dir / "atlas.png").string(), 4, 2, SmallImage()));
    tmp.Write("atlas.json", R"({"texture": "atlas.png", "sprites": {"green": [1, 1, 1, 1], "top": [0, 0, 4, 1]}})");
    std::string error;
    auto atlas = SpriteAtlas::Load((dir / "atlas.json").string(), &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->Size(), 2u);
    const Sprite* green = atlas->Find("green");
    ASSERT_TRUE(green);
    // Rects count y from the top of the image, so [1, 1, 1, 1] is the bottom row's second pixel.
    EXPECT_EQ(green->uv, Vec4(0.25f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(green->Size(), Vec2(1, 1));
    EXPECT_EQ(atlas->Find("top")->uv, Vec4(0, 0.5f, 1, 1));
    EXPECT_EQ(atlas->Find("missing"), nullptr);
}

TEST(RenderAssets, SpriteAtlasErrorsNameFileAndPlace) {
    testsupport::TempDir tmp;
    const fs::path dir = tmp.Path();
    ASSERT_TRUE(WritePng((dir / "a.png").string(), 4, 2, SmallImage()));
    struct Case {
        const char* json;
        const char* where;
    } cases[] = {
        {"{", ": not valid JSON"},
        {R"({"sprites": {}})", ":/texture: "},
        {R"({"texture": "gone.png", "sprites": {}})", ":/texture: "},
        {R"({"texture": "a.png", "sprites": []})", ":/sprites: "},
        {R"({"texture": "a.png", "sprites": {"x": [0, 0, 1]}})", ":/sprites/x: "},
        {R"({"texture": "a.png", "sprites": {"x": [0, "0", 1, 1]}})", ":/sprites/x/1: "},
        {R"({"texture": "a.png", "sprites": {"x": [2, 0, 4, 1]}})", ":/sprites/x: rectangle lies outside"},
        // A number past a double's range, and a picture that is not beside the atlas.
        {R"({"texture": "a.png", "sprites": {"x": [0, 0, 1e999, 1]}})", ":$.sprites.x[2]: the number 1e999 is out of range"},
        {R"({"texture": "../a.png", "sprites": {}})", ":/texture: expected a file name beside the atlas"},
    };
    for (const Case& c : cases) {
        tmp.Write("bad.json", c.json);
        std::string error;
        EXPECT_FALSE(SpriteAtlas::Load((dir / "bad.json").string(), &error)) << c.json;
        EXPECT_NE(error.find((dir / "bad.json").string() + c.where), std::string::npos) << error;
    }
}

TEST(RenderAssets, FontMeasuresAndLaysOutWithoutGl) {
    std::string error;
    auto font = Font::Load(kDefaultFontPath, &error);
    ASSERT_TRUE(font) << error;
    const Vec2 one = font->Measure("Price", 40);
    EXPECT_NEAR(one.y, 40, 0.5f);
    EXPECT_NEAR(font->Measure("Price", 80).x, one.x * 2, one.x * 0.05f);
    const Vec2 two = font->Measure("Price\nPrice", 40);
    EXPECT_NEAR(two.x, one.x, 0.01f);
    EXPECT_NEAR(two.y, 40 + font->LineHeight(40), 0.5f);
    EXPECT_EQ(font->Layout("a b", 40).quads.size(), 2u);  // the space has no quad
    // Bake sizes stay within an eighth above the drawn size, up to the largest bake.
    for (float s : {9.0f, 20.0f, 33.0f, 64.0f, 100.0f}) {
        EXPECT_GE(Font::BakeSizeFor(s), s - 0.5f);
        EXPECT_LE(Font::BakeSizeFor(s), s * 1.13f + 0.5f);
    }
    EXPECT_FALSE(Font::Load("/no/such/font.ttf", &error));
    EXPECT_EQ(error, "/no/such/font.ttf: cannot open font");
}

// A label's layout is kept while its text, font, bake bucket and alignment stay, and scaled to
// the size drawn it matches a fresh layout at that size; any of them changed lays it out again.
// (A kept layout is told by a mark left in it.)
TEST(RenderAssets, ACachedLayoutIsKeptUntilItsTextFontBucketOrAlignmentChange) {
    std::string error;
    auto font = Font::Load(kDefaultFontPath, &error);
    auto other = Font::Load(kDefaultFontPath, &error);
    ASSERT_TRUE(font && other) << error;
    const float size = 40, sameBucket = 38.5f, otherBucket = 60;
    ASSERT_EQ(Font::BakeSizeFor(size), Font::BakeSizeFor(sameBucket));
    ASSERT_NE(Font::BakeSizeFor(size), Font::BakeSizeFor(otherBucket));
    const std::string text = "Price\n$1,250";
    struct Case {
        const char* name;
        const Font* font;
        std::string text;
        float size;
        HAlign h;
        bool kept;
    };
    const Case cases[] = {{"the same", font.get(), text, size, HAlign::Center, true},
                          {"a size of the same bucket", font.get(), text, sameBucket, HAlign::Center, true},
                          {"another text", font.get(), "Price\n$1,300", size, HAlign::Center, false},
                          {"a size of another bucket", font.get(), text, otherBucket, HAlign::Center, false},
                          {"another alignment", font.get(), text, size, HAlign::Right, false},
                          {"another font", other.get(), text, size, HAlign::Center, false}};
    constexpr float kMark = -12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutCache cache;
        float scale = 0;
        font->CachedLayout(cache, text, size, HAlign::Center, VAlign::Middle, &scale);
        ASSERT_FALSE(cache.layout.quads.empty());
        cache.layout.quads[0].x0 = kMark;
        const TextLayout& got = c.font->CachedLayout(cache, c.text, c.size, c.h, VAlign::Middle, &scale);
        EXPECT_EQ(got.quads[0].x0 == kMark, c.kept);
        // Scaled to the size asked, it is the layout made for that size (past the mark).
        const TextLayout want = c.font->Layout(c.text, c.size, c.h, VAlign::Middle);
        ASSERT_EQ(got.quads.size(), want.quads.size());
        EXPECT_EQ(got.texture, want.texture);
        for (size_t i = c.kept ? 1 : 0; i < want.quads.size(); ++i) {
            EXPECT_NEAR(got.quads[i].x0 * scale, want.quads[i].x0, 1e-3f) << i;
            EXPECT_NEAR(got.quads[i].x1 * scale, want.quads[i].x1, 1e-3f) << i;
            EXPECT_NEAR(got.quads[i].y0 * scale, want.quads[i].y0, 1e-3f) << i;
            EXPECT_NEAR(got.quads[i].y1 * scale, want.quads[i].y1, 1e-3f) << i;
            EXPECT_EQ(got.quads[i].u0, want.quads[i].u0) << i;
            EXPECT_EQ(got.quads[i].v1, want.quads[i].v1) << i;
        }
    }
}

// Before Init there is no white texture for quads without one: a particle group of them is still
// planned (one draw), as single quads are.
TEST(RenderAssets, ARendererWithoutAContextPlansQuadGroupsWithoutATexture) {
    Renderer r;
    r.BeginFrame(100, 100, {0, 0, 0, 1});
    r.SetCamera(ViewFromPose({0, 0, -5}, Quat(1, 0, 0, 0)), PerspectiveLH(60, 1, 0.1f, 100), {0, 0, -5});
    for (const BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
        r.BeginQuadGroup(nullptr, {0, 0, 1, 1}, blend, true);
        for (int i = 0; i < 3; ++i) r.GroupBillboard({float(i), 0, 0}, {1, 1}, 0, {1, 1, 1, 1});
        r.EndQuadGroup();
    }
    r.EndFrame();
    EXPECT_EQ(r.LastFrameStats().items, 6);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 1);
}

TEST(RenderAssets, Utf8DecodingSurvivesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> cps;
    } cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}},  // cut short
        {"\xFF" "A", {0xFFFD, 'A'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.cps);
    }
}

// Every generated mesh: indices in range, one normal/uv per vertex, and faces wound so that
// cross(b - a, c - a) agrees with the normals (what the renderer's culling expects).
TEST(RenderAssets, PrimitivesAreWellFormedAndWoundOutwards) {
    struct Case {
        const char* name;
        MeshData mesh;
        int submeshes;
    } cases[] = {
        {"box", primitives::Box({1, 2, 3}), 1},
        {"rounded box", primitives::RoundedBox({1.6f, 0.6f, 3.2f}, 0.2f, 3), 1},
        {"cylinder", primitives::Cylinder(0.5f, 2), 1},
        {"wheel", primitives::Wheel(0.35f, 0.25f), 2},
        {"plane", primitives::Plane(10, 10, 4), 1},
        {"quad", primitives::Quad(), 1},
        {"sphere", primitives::Sphere(1), 1},
        {"ribbon", primitives::Ribbon({{0, 0, 0}, {0, 0, 5}, {2, 0, 10}}, 4), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.uvs.size(), m.positions.size());
        EXPECT_EQ(std::max<size_t>(1, m.submeshes.size()), size_t(c.submeshes));
        int inward = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.positions.size());
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
            if (glm::dot(glm::cross(b - a, cc - a), m.normals[m.indices[t]]) < -1e-7f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    // The ribbon's right edge is on +X for a road running along +Z.
    const MeshData road = primitives::Ribbon({{0, 0, 0}, {0, 0, 5}}, 4);
    EXPECT_EQ(road.positions[1], Vec3(2, 0, 0));
    EXPECT_EQ(road.normals[0], Vec3(0, 1, 0));
}

TEST(RenderAssets, PropertyLookupOrderAndDefaults) {
    Material m("Lit");
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 1, 1, 1));       // default white
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0, 0, 0));
    m.SetColor("_Color", {0.5f, 0, 0, 1});
    EXPECT_EQ(m.GetColor("_Color"), Color(0.5f, 0, 0, 1));
    PropertyBlock b;
    EXPECT_TRUE(b.Values().OnlyColor());
    b.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_TRUE(b.Values().OnlyColor());
    auto t = Texture::Solid("t", {1, 1, 1, 1});
    b.SetTexture("_DecalTex", t.get());
    EXPECT_FALSE(b.Values().OnlyColor());
    b.SetTexture("_DecalTex", nullptr);  // removing the texture makes the block shareable again
    EXPECT_TRUE(b.Values().OnlyColor());
    EXPECT_EQ(PropertyName(PropertyIdOf("_DecalColor2")), "_DecalColor2");
    EXPECT_EQ(PropertyIdOf("_Color"), prop::kColor);
    EXPECT_EQ(PropertyIdOf("_MainTex"), prop::kMainTex);
    EXPECT_EQ(PropertyIdOf("_MainTex_ST"), prop::kMainTexST);
    EXPECT_EQ(PropertyIdOf("_DecalTex"), prop::kDecalTex);
    EXPECT_EQ(PropertyIdOf("_DecalColor"), prop::kDecalColor);
    EXPECT_EQ(PropertyIdOf("_DecalTex2"), prop::kDecalTex2);
    EXPECT_EQ(PropertyIdOf("_DecalColor2"), prop::kDecalColor2);
    EXPECT_EQ(PropertyIdOf("_EmissionColor"), prop::kEmissionColor);
}

// Headless runs submit frames with no context: the renderer plans them (culling, sorting,
// batching) and draws nothing, so the batching of a scene can be checked anywhere.
TEST(RenderAssets, RendererWithoutContextPlansFramesAndDrawsNothing) {
    Renderer r;
    Mesh box(primitives::Box());
    Material shared("Lit"), other("Unlit");
    std::vector<PropertyBlock> blocks(200);
    r.BeginFrame(720, 1280, {0, 0, 0, 1});
    r.SetCamera(ViewFromPose({0, 0, -30}, Quat(1, 0, 0, 0)), PerspectiveLH(60, 0.5625f, 0.1f, 100), {0, 0, -30});
    for (int i = 0; i < 200; ++i) {
        blocks[size_t(i)].SetColor("_Color", {float(i) / 200, 0, 0, 1});
        r.Submit(&box, glm::translate(Mat4(1), Vec3(float(i % 20) - 10, float(i / 20) - 5, 0)), &shared,
                 &blocks[size_t(i)]);
    }
    r.Submit(&box, Mat4(1), &other);
    r.Submit(&box, glm::translate(Mat4(1), Vec3(0, 0, -40)), &other);  // behind the camera
    r.SubmitUIQuad({0, 0, 10, 10}, {0, 0, 1, 1}, nullptr, {1, 1, 1, 1});
    r.EndFrame();
    EXPECT_EQ(r.LastFrameStats().items, 201);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 3);
    EXPECT_TRUE(r.ReadPixels(0, 0, 2, 2) == std::vector<uint8_t>(16, 0));
}
