// MaterialPropertyOverride: one renderer's own values for material properties (colours, vectors,
// floats, textures), pushed through its property blocks, so the materials it shares with other
// renderers are never changed or copied.
//
// The values are authored per material, as a list of named records; other components read and
// change them by property name (the car painter recolours bodies and shows decals, the drag
// race lights switch colour). Every change re-applies all of the renderer's overrides at once.
// A renderer whose slots all hold one material gets one whole-renderer block; one whose slots
// hold different materials gets a block per slot, each from the entry of that slot's material.
//
// A steady repaint allocates nothing: the one property block is cleared and refilled, and the
// renderer copies it into blocks that already have room.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/graphics/material_asset.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/render/material.h"

namespace tools::helpers {

// Which value field of a record reaches the renderer. Range is pushed as a float, TexEnv is a
// texture.
enum class ShaderPropertyType : int { Color = 0, Vector = 1, Float = 2, Range = 3, TexEnv = 4 };

}  // namespace tools::helpers

// Data files may give the number or the name ("Color", "TexEnv").
template <>
struct engine::EnumNames<tools::helpers::ShaderPropertyType> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, tools::helpers::ShaderPropertyType>> names() {
        using T = tools::helpers::ShaderPropertyType;
        return {{"Color", T::Color}, {"Vector", T::Vector}, {"Float", T::Float}, {"Range", T::Range}, {"TexEnv", T::TexEnv}};
    }
};

namespace tools::helpers {

struct ShaderPropertyValue {
    std::string propertyName;
    ShaderPropertyType type = ShaderPropertyType::Color;
    engine::Color colorValue{1, 1, 1, 1};
    float floatValue = 0;
    engine::Vec4 vectorValue{0, 0, 0, 0};
    const engine::TextureAsset* textureValue = nullptr;

    // The interned name, set when the override's look-up table is built.
    engine::PropertyId propertyId = 0;

    static void Describe(engine::TypeBuilder<ShaderPropertyValue>& t) {
        t.Field("propertyName", &ShaderPropertyValue::propertyName)
            .Field("type", &ShaderPropertyValue::type)
            .Field("colorValue", &ShaderPropertyValue::colorValue)
            .Field("floatValue", &ShaderPropertyValue::floatValue)
            .Field("vectorValue", &ShaderPropertyValue::vectorValue)
            .Field("textureValue", &ShaderPropertyValue::textureValue);
    }
};

class MaterialPropertyOverride : public engine::Component {
public:
    struct MaterialOverride {
        // An inactive entry gives its slots no overrides; its values can still be read and set.
        bool isActive = true;
        bool canShowAll = false;  // an authoring flag; nothing reads it
        const engine::MaterialAsset* material = nullptr;
        std::vector<ShaderPropertyValue> propertyOverrides;
        // Name -> position in propertyOverrides (a later record of the same name wins). Positions
        // rather than pointers, so a copied entry never points into another entry's list.
        std::unordered_map<std::string, size_t> propertyValueDict;

        static void Describe(engine::TypeBuilder<MaterialOverride>& t) {
            t.Field("isActive", &MaterialOverride::isActive)
                .Field("canShowAll", &MaterialOverride::canShowAll)
                .Field("material", &MaterialOverride::material)
                .Field("propertyOverrides", &MaterialOverride::propertyOverrides);
        }
    };

    MaterialPropertyOverride() { SkipFrameUpdates(); }

    const std::vector<MaterialOverride>& MaterialOverrides() const { return _materialOverrides; }
    engine::MeshRenderer* Renderer() const { return _renderer.Get(); }

    void ApplyMaterialProperties();
    void ClearMaterialProperties();

    // `materialIndex` is a position in the authored list of entries, not a slot of the renderer.
    // An absent name reads as transparent black, a zero vector, 0 or no texture, and setting it
    // does nothing.
    engine::Color GetColorValue(const std::string& propertyName, int materialIndex);
    engine::Vec4 GetVectorValue(const std::string& propertyName, int materialIndex);
    float GetFloatValue(const std::string& propertyName, int materialIndex);
    const engine::TextureAsset* GetTextureValue(const std::string& propertyName, int materialIndex);
    void SetColorProperty(const std::string& propertyName, const engine::Color& color, int materialIndex);
    void SetVectorProperty(const std::string& propertyName, const engine::Vec4& vector, int materialIndex);
    void SetFloatProperty(const std::string& propertyName, float value, int materialIndex);
    void SetTextureProperty(const std::string& propertyName, const engine::TextureAsset* texture, int materialIndex);

    static void Describe(engine::TypeBuilder<MaterialPropertyOverride>& t) {
        t.Field("_materialOverrides", &MaterialPropertyOverride::_materialOverrides)
            .Field("_renderer", &MaterialPropertyOverride::_renderer);
    }

protected:
    void OnCreated() override;

private:
    // The entry's record of that name, or null. Builds the look-up tables first if they were not
    // yet (a neighbour on the object may ask before this component's creation hook has run).
    ShaderPropertyValue* Find(const std::string& propertyName, int materialIndex);
    void BuildDictionaries();
    const MaterialOverride* EntryFor(const engine::Material* material) const;
    void ApplyOverrides(const std::vector<ShaderPropertyValue>& records);
    engine::PropertyBlock& Mpb() { return _mpb; }

    std::vector<MaterialOverride> _materialOverrides;
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::PropertyBlock _mpb;
    bool dictionariesBuilt_ = false;
};

}  // namespace tools::helpers
