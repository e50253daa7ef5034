// Shared materials and per-renderer property blocks.
//
// A Material is a shader (by name, resolved by the renderer when it draws, so materials can be
// made in headless runs) plus named values. A PropertyBlock holds values for one renderer, or one
// material slot of it, and wins over the material without changing it: drawing looks a property
// up in the slot's block, then the renderer's block, then the material, then the shader's
// default. Property names are interned to PropertyId so that look-ups in the frame loop are
// integer compares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

using PropertyId = uint32_t;
// The id of a property name (made on first use; the same name always gives the same id).
PropertyId PropertyIdOf(std::string_view name);
const std::string& PropertyName(PropertyId id);

// The names the built-in shaders read.
namespace prop {
extern const PropertyId kColor;          // "_Color"
extern const PropertyId kMainTex;        // "_MainTex"
extern const PropertyId kMainTexST;      // "_MainTex_ST": tiling (xy) and offset (zw)
extern const PropertyId kDecalTex;       // "_DecalTex"
extern const PropertyId kDecalColor;     // "_DecalColor"
extern const PropertyId kDecalTex2;      // "_DecalTex2"
extern const PropertyId kDecalColor2;    // "_DecalColor2"
extern const PropertyId kEmissionColor;  // "_EmissionColor"
}  // namespace prop

enum class PropertyType : uint8_t { Vector, Float, Texture };  // colours are vectors

struct PropertyValue {
    PropertyId id = 0;
    PropertyType type = PropertyType::Vector;
    Vec4 vector{0, 0, 0, 0};
    float number = 0;
    const Texture* texture = nullptr;
};

// A small flat list of values, last write wins.
class PropertySet {
public:
    void SetColor(PropertyId id, const Color& c) { SetVector(id, c.ToVec4()); }
    void SetVector(PropertyId id, const Vec4& v);
    void SetFloat(PropertyId id, float f);
    // Null removes the texture, so the next source in the look-up order shows.
    void SetTexture(PropertyId id, const Texture* t);
    void Clear() { m_values.clear(); m_onlyColor = true; }
    bool Empty() const { return m_values.empty(); }
    const PropertyValue* Find(PropertyId id) const {
        for (const auto& v : m_values)
            if (v.id == id) return &v;
        return nullptr;
    }
    // True when nothing but "_Color" is set: such draws can share one instanced draw call.
    bool OnlyColor() const { return m_onlyColor; }
    const std::vector<PropertyValue>& Values() const { return m_values; }

private:
    PropertyValue& Slot(PropertyId id, PropertyType type);
    std::vector<PropertyValue> m_values;
    bool m_onlyColor = true;
};

class PropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c) { m_set.SetColor(PropertyIdOf(name), c); }
    void SetVector(std::string_view name, const Vec4& v) { m_set.SetVector(PropertyIdOf(name), v); }
    void SetFloat(std::string_view name, float f) { m_set.SetFloat(PropertyIdOf(name), f); }
    void SetTexture(std::string_view name, const Texture* t) { m_set.SetTexture(PropertyIdOf(name), t); }
    void SetColor(PropertyId id, const Color& c) { m_set.SetColor(id, c); }
    void SetVector(PropertyId id, const Vec4& v) { m_set.SetVector(id, v); }
    void SetFloat(PropertyId id, float f) { m_set.SetFloat(id, f); }
    void SetTexture(PropertyId id, const Texture* t) { m_set.SetTexture(id, t); }
    void Clear() { m_set.Clear(); }
    bool IsEmpty() const { return m_set.Empty(); }
    const PropertySet& Values() const { return m_set; }

private:
    PropertySet m_set;
};

enum class RenderQueue : uint8_t { Opaque, Transparent };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };
enum class CullMode : uint8_t { Back, Off };

class Material {
public:
    // `shaderName`: "Lit", "Unlit", "Sprite" or "UI"; an unknown name draws magenta.
    explicit Material(std::string shaderName, std::string name = {});

    const std::string& Name() const { return m_name; }
    const std::string& ShaderName() const { return m_shaderName; }
    uint32_t ShaderId() const { return m_shaderId; }
    uint32_t Id() const { return m_id; }

    void SetColor(std::string_view name, const Color& c) { m_props.SetColor(PropertyIdOf(name), c); }
    void SetVector(std::string_view name, const Vec4& v) { m_props.SetVector(PropertyIdOf(name), v); }
    void SetFloat(std::string_view name, float f) { m_props.SetFloat(PropertyIdOf(name), f); }
    void SetTexture(std::string_view name, const Texture* t) { m_props.SetTexture(PropertyIdOf(name), t); }
    // The material's own value, or the shader default when it has none.
    Color GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    const Texture* GetTexture(std::string_view name) const;
    const PropertySet& Values() const { return m_props; }

    // Render state. A transparent material is drawn after the opaque ones, back to front,
    // without writing depth.
    RenderQueue queue = RenderQueue::Opaque;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    // Transparent materials set this up: blend Alpha, queue Transparent.
    void MakeTransparent(BlendMode mode = BlendMode::Alpha) {
        queue = RenderQueue::Transparent;
        blend = mode;
    }

private:
    std::string m_name;
    std::string m_shaderName;
    uint32_t m_shaderId;
    uint32_t m_id;
    PropertySet m_props;
};

// The value a shader sees for a property nobody set: white for "_Color", "_MainTex" and the decal
// tints, (1, 1, 0, 0) for "_MainTex_ST", zero otherwise. (The decal textures default to
// transparent, so a decal that was never given a texture does not show.)
Vec4 DefaultVector(PropertyId id);

// Interned shader names ("Lit" -> 1, ...), shared by materials and the renderer.
uint32_t ShaderIdOf(std::string_view name);

}  // namespace engine
