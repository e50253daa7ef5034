// MaterialPropertyOverride: authored values per material reach a renderer through its property
// blocks, a whole-renderer block when every slot holds one material and a block per slot when they
// differ; setters change a stored value and push again, names an entry lacks read as zero and
// change nothing, and inactive entries keep their values off the renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/texture_asset.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "support/content_runtime.h"
#include "tools/helpers/material_property_override.h"

using engine::Color;
using engine::PropertyBlock;
using engine::PropertyIdOf;
using tools::helpers::MaterialPropertyOverride;

namespace {

// Loads one scene of five renderers, each with its own override component, and reads back the
// property blocks that the overrides leave on them. The fixture writes two materials, a (red) and
// b (blue), and this scene. Mpo() fetches an override by object name, Block() reads a block from
// its renderer, and Value() and ColorIn() look inside that block. The scene is loaded afresh for
// each fixture test, so values set in one do not reach another. The last test builds a scene of
// its own with an unknown property type and reads the load errors.
const char* kScene = R"({"name": "L", "objects": [
  {"name": "One", "components": [
    {"type": "MeshRenderer", "_parts": [{"shape": "box"}], "_materials": ["materials/a.mat.json"]},
    {"type": "MaterialPropertyOverride", "_renderer": "One", "_materialOverrides": [
      {"material": "materials/b.mat.json", "propertyOverrides": [{"propertyName": "_Color", "colorValue": [0, 0, 1, 1]}]},
      {"material": "materials/a.mat.json", "propertyOverrides": [
        {"propertyName": "_Color", "type": "Color", "colorValue": [0, 1, 0, 1]},
        {"propertyName": "_Glossiness", "type": "Range", "floatValue": 0.25},
        {"propertyName": "_MainTex_ST", "type": "Vector", "vectorValue": [2, 2, 0, 0]},
        {"propertyName": "_MainTex", "type": "TexEnv"},
        {"propertyName": "_Color", "type": "Color", "colorValue": [1, 1, 0, 1]}]}]}]},
  {"name": "Two", "components": [
    {"type": "MeshRenderer", "_parts": [{"shape": "box"}, {"shape": "sphere"}], "_materials": ["materials/a.mat.json", "materials/b.mat.json"]},
    {"type": "MaterialPropertyOverride", "_renderer": "Two", "_materialOverrides": [
      {"material": "materials/b.mat.json", "propertyOverrides": [{"propertyName": "_Color", "colorValue": [1, 0.5, 0, 1]}]}]}]},
  {"name": "Three", "components": [
    {"type": "MeshRenderer", "_parts": [{"shape": "box"}, {"shape": "box"}, {"shape": "box"}],
     "_materials": ["materials/a.mat.json", "materials/a.mat.json", "materials/a.mat.json"]},
    {"type": "MaterialPropertyOverride", "_renderer": "Three", "_materialOverrides": [
      {"material": "materials/a.mat.json", "propertyOverrides": [{"propertyName": "_Color", "colorValue": [0, 1, 1, 1]}]}]}]},
  {"name": "Off", "components": [
    {"type": "MeshRenderer", "_parts": [{"shape": "box"}], "_materials": ["materials/a.mat.json"]},
    {"type": "MaterialPropertyOverride", "_renderer": "Off", "_materialOverrides": [
      {"isActive": false, "material": "materials/a.mat.json", "propertyOverrides": [{"propertyName": "_Color", "colorValue": [0, 1, 0, 1]}]}]}]},
  {"name": "NoColor", "components": [
    {"type": "MeshRenderer", "_parts": [{"shape": "box"}], "_materials": ["materials/a.mat.json"]},
    {"type": "MaterialPropertyOverride", "_renderer": "NoColor", "_materialOverrides": [
      {"material": "materials/a.mat.json", "propertyOverrides": [{"propertyName": "_DecalColor", "colorValue": [0, 0, 0, 0]}]}]}]}
]})";

class MaterialOverrideTest : public ::testing::Test {
protected:
    // The materials are written before the load because the scene refers to them by path. The load
    // itself also pushes the overrides: tests read the blocks right after it, without running a
    // frame.
    void SetUp() override {
        content.Write("materials/a.mat.json", R"({"shader": "Lit", "_Color": [1, 0, 0, 1]})");
        content.Write("materials/b.mat.json", R"({"shader": "Lit", "_Color": [0, 0, 1, 1]})");
        content.Write("scenes/l.json", kScene);
        content.Start({"scenes/l.json"});
        // A fatal check, so a failed load skips the test body, which would otherwise look up
        // objects that may not be there.
        ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    }
    // The result is dereferenced unchecked, so the name must be that of a root object in scene L
    // that carries an override.
    MaterialPropertyOverride& Mpo(const std::string& name) {
        return *content.Rt().FindObject("L/" + name)->GetComponent<MaterialPropertyOverride>();
    }
    // The renderer's block (slot < 0: the whole-renderer block).
    PropertyBlock Block(const std::string& name, int slot = -1) {
        PropertyBlock b;
        engine::MeshRenderer* r = Mpo(name).Renderer();
        // The whole-renderer block and the slot blocks are kept apart: an empty result from one
        // says nothing about the other, so tests ask for both.
        if (slot < 0) r->GetPropertyBlock(b);
        else r->GetPropertyBlock(b, slot);
        return b;
    }
    // Null means that the block holds nothing under this name, which lets a test tell a value that
    // was not pushed from one pushed as zero. The pointer leads into the block's values, so the
    // block must outlive it.
    static const engine::PropertyValue* Value(const PropertyBlock& b, const char* name) {
        return b.Values().Find(PropertyIdOf(name));
    }
    // -1 in all four parts stands for a missing colour. No colour in these tests is negative, so a
    // missing value fails the comparison and cannot pass for black.
    static engine::Vec4 ColorIn(const PropertyBlock& b) {
        const engine::PropertyValue* v = Value(b, "_Color");
        return v ? v->vector : engine::Vec4(-1);
    }

    testsupport::ContentRuntime content;
};

TEST_F(MaterialOverrideTest, OneMaterialGetsItsEntrysValuesAsAWholeRendererBlock) {
    // The entry is found by the slot's material, not by its place in the list; the later of two
    // records of one name wins; Range reaches the renderer as a float; a texture record with no
    // texture is skipped, so the material's own texture shows.
    const PropertyBlock b = Block("One");
    // Yellow, the second `_Color` record of the entry for a. The first record would give green,
    // and the entry for b, which comes earlier in the list, would give blue.
    EXPECT_EQ(ColorIn(b), engine::Vec4(1, 1, 0, 1));
    ASSERT_NE(Value(b, "_Glossiness"), nullptr);
    EXPECT_EQ(Value(b, "_Glossiness")->number, 0.25f);
    EXPECT_EQ(Value(b, "_MainTex_ST")->vector, engine::Vec4(2, 2, 0, 0));
    EXPECT_EQ(Value(b, "_MainTex"), nullptr);
    // Values go to one place only: with the whole-renderer block in use, the slot's own block
    // stays empty.
    EXPECT_TRUE(Block("One", 0).IsEmpty());

    // Three slots of one material are one material: the whole-renderer block again.
    EXPECT_EQ(ColorIn(Block("Three")), engine::Vec4(0, 1, 1, 1));
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(Block("Three", s).IsEmpty()) << "slot " << s;
}

TEST_F(MaterialOverrideTest, DifferentMaterialsGetABlockPerSlotAndSlotsWithoutAnEntryNone) {
    // Slot 0 holds a and slot 1 holds b. Values for b in the whole-renderer block would colour
    // slot 0 as well, so that block must stay empty.
    EXPECT_TRUE(Block("Two").IsEmpty());
    EXPECT_TRUE(Block("Two", 0).IsEmpty()) << "material a has no entry";
    EXPECT_EQ(ColorIn(Block("Two", 1)), engine::Vec4(1, 0.5f, 0, 1));

    // The last argument is the place in the override list, not the slot: entry 0 is for material
    // b, which sits in slot 1, so the block of slot 1 changes.
    Mpo("Two").SetColorProperty("_Color", {0.2f, 0.4f, 0.6f, 1}, 0);
    EXPECT_EQ(ColorIn(Block("Two", 1)), engine::Vec4(0.2f, 0.4f, 0.6f, 1));
    EXPECT_TRUE(Block("Two", 0).IsEmpty());
}

TEST_F(MaterialOverrideTest, SettersStoreAndPushAndTexturesReachTheBlock) {
    MaterialPropertyOverride& one = Mpo("One");
    // Entry 1 is the one for material a, which this renderer uses. Each setter pushes by itself,
    // so no further call is needed before the block is read.
    one.SetFloatProperty("_Glossiness", 0.75f, 1);
    one.SetVectorProperty("_MainTex_ST", {1, 1, 0.5f, 0}, 1);
    engine::TextureAsset tex(engine::Texture::Solid("dots", {1, 1, 1, 1}));
    // The `_MainTex` record had no texture at load and was left out of the block; once it has one,
    // it must appear there.
    one.SetTextureProperty("_MainTex", &tex, 1);
    const PropertyBlock b = Block("One");
    EXPECT_EQ(Value(b, "_Glossiness")->number, 0.75f);
    EXPECT_EQ(Value(b, "_MainTex_ST")->vector, engine::Vec4(1, 1, 0.5f, 0));
    ASSERT_NE(Value(b, "_MainTex"), nullptr);
    // The block carries the texture inside the asset, while GetTextureValue() gives back the asset
    // itself.
    EXPECT_EQ(Value(b, "_MainTex")->texture, tex.GetTexture());
    EXPECT_EQ(one.GetFloatValue("_Glossiness", 1), 0.75f);
    EXPECT_EQ(one.GetTextureValue("_MainTex", 1), &tex);

    // Entry 0 (material b) matches no slot of this renderer: its values are kept, not pushed.
    one.SetColorProperty("_Color", {0.5f, 0.5f, 0.5f, 1}, 0);
    EXPECT_EQ(one.GetColorValue("_Color", 0), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Still entry 1's yellow: the push after setting entry 0 must not bring its grey to a renderer
    // without material b.
    EXPECT_EQ(ColorIn(Block("One")), engine::Vec4(1, 1, 0, 1));

    one.ClearMaterialProperties();
    EXPECT_TRUE(Block("One").IsEmpty());
    EXPECT_EQ(one.GetColorValue("_Color", 1), (Color{1, 1, 0, 1})) << "clearing keeps the stored values";
}

TEST_F(MaterialOverrideTest, AbsentNamesReadAsZeroAndSetNothing) {
    MaterialPropertyOverride& m = Mpo("NoColor");
    // The only record in this entry is `_DecalColor`. For another name each getter returns the
    // zero of its own type, which for a texture is null.
    EXPECT_EQ(m.GetColorValue("_Color", 0), (Color{0, 0, 0, 0})) << "transparent black, not white";
    EXPECT_EQ(m.GetVectorValue("_Color", 0), engine::Vec4(0));
    EXPECT_EQ(m.GetFloatValue("_Color", 0), 0.0f);
    EXPECT_EQ(m.GetTextureValue("_DecalTex", 0), nullptr);
    // A copy taken before the call. Comparing the number of values afterwards also catches a
    // property added under some other name.
    const PropertyBlock before = Block("NoColor");
    m.SetColorProperty("_Color", {1, 1, 1, 1}, 0);
    EXPECT_EQ(Value(Block("NoColor"), "_Color"), nullptr) << "no property is added";
    EXPECT_EQ(Block("NoColor").Values().Values().size(), before.Values().Values().size());
}

TEST_F(MaterialOverrideTest, AnInactiveEntryStoresItsValuesButPushesNone) {
    MaterialPropertyOverride& m = Mpo("Off");
    // The entry matches the renderer's material and would push green; `isActive` being false is
    // what keeps the block empty.
    EXPECT_TRUE(Block("Off").IsEmpty());
    // A setter pushes after it stores, and that push has to pass over the inactive entry too.
    m.SetColorProperty("_Color", {0.3f, 0.3f, 0.3f, 1}, 0);
    EXPECT_EQ(m.GetColorValue("_Color", 0), (Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_TRUE(Block("Off").IsEmpty());
}

TEST(MaterialOverrideData, UnknownPropertyTypeNameIsAnErrorAtItsPlace) {
    testsupport::ContentRuntime content;
    // The material exists, so the misspelled type is the only mistake in the scene and exactly one
    // error is expected.
    content.Write("materials/a.mat.json", R"({"shader": "Lit"})");
    content.Write("scenes/l.json", R"({"name": "L", "objects": [{"name": "O", "components": [
      {"type": "MaterialPropertyOverride", "_materialOverrides": [
        {"material": "materials/a.mat.json", "propertyOverrides": [{"propertyName": "_Color", "type": "Colour"}]}]}]}]})");
    content.Start({"scenes/l.json"});
    const std::vector<std::string> errors = content.Load(0);
    ASSERT_EQ(errors.size(), 1u);
    // The place is the scene file followed by the path down to the field, with list positions
    // counted from 0.
    EXPECT_NE(errors[0].find("scenes/l.json:$.objects[0].components[0]._materialOverrides[0].propertyOverrides[0].type"),
              std::string::npos)
        << errors[0];
    // The message also lists the accepted names, so the scene can be corrected from the error
    // alone.
    EXPECT_NE(errors[0].find("Color, Vector, Float, Range, TexEnv"), std::string::npos) << errors[0];
}

}  // namespace
