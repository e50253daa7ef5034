// Shared materials and per-renderer property blocks.
//
// A Material is a shader (by name, resolved by the renderer when it draws, so materials can be
// made in headless runs) plus named values. A PropertyBlock holds values for one renderer, or one
// material slot of it, and wins over the material without changing it: drawing looks a property
// up in the slot's block, then the renderer's block, then the material, then the shader's
// default. Property names are interned to PropertyId so that look-ups in the frame loop are
// integer compares.
#pragma once

#include <algorithm>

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

// The names the built-in shaders read. Their ids are fixed (the name table starts with them), so
// they can be used anywhere, static initialisers included.
namespace prop {
inline constexpr PropertyId kColor = 1;          // "_Color"
inline constexpr PropertyId kMainTex = 2;        // "_MainTex"
inline constexpr PropertyId kMainTexST = 3;      // "_MainTex_ST": tiling (xy) and offset (zw)
inline constexpr PropertyId kDecalTex = 4;       // "_DecalTex"
inline constexpr PropertyId kDecalColor = 5;     // "_DecalColor"
inline constexpr PropertyId kDecalTex2 = 6;      // "_DecalTex2"
inline constexpr PropertyId kDecalColor2 = 7;    // "_DecalColor2"
inline constexpr PropertyId kEmissionColor = 8;  // "_EmissionColor"
}  // namespace prop

enum class PropertyType : uint8_t { Vector, Float, Texture };  // colours are vectors

struct PropertyValue {
    PropertyId id = 0;
    PropertyType type = PropertyType::Vector;
    Vec4 vector{0, 0, 0, 0};
    float number = 0;
    const Texture* texture = nullptr;
};

// A small flat list of values, last write wins. A list holds room for a handful from its first
// value on, and a copy keeps the room it has: a renderer's block that takes a decal's texture and
// tint mid-level (a copy of the override's block) then needs no allocation in that frame.
class PropertySet {
public:
    static constexpr size_t kRoom = 8;
    PropertySet() = default;
    PropertySet(const PropertySet&) = default;
    PropertySet(PropertySet&&) = default;
    PropertySet& operator=(PropertySet&&) = default;
    PropertySet& operator=(const PropertySet& other) {
        if (this == &other) return *this;
        if (values_.capacity() < kRoom && !other.values_.empty()) values_.reserve(std::max(kRoom, other.values_.size()));
        values_.assign(other.values_.begin(), other.values_.end());
        onlyColor_ = other.onlyColor_;
        return *this;
    }
    void SetColor(PropertyId id, const Color& c) { SetVector(id, c.ToVec4()); }
    void SetVector(PropertyId id, const Vec4& v);
    void SetFloat(PropertyId id, float f);
    // Null removes the texture, so the next source in the look-up order shows.
    void SetTexture(PropertyId id, const Texture* t);
    void Clear() { values_.clear(); onlyColor_ = true; }
    bool Empty() const { return values_.empty(); }
    const PropertyValue* Find(PropertyId id) const {
        for (const auto& v : values_)
            if (v.id == id) return &v;
        return nullptr;
    }
    // True when nothing but "_Color" is set: such draws can share one instanced draw call.
    bool OnlyColor() const { return onlyColor_; }
    const std::vector<PropertyValue>& Values() const { return values_; }

private:
    PropertyValue& Slot(PropertyId id, PropertyType type);
    std::vector<PropertyValue> values_;
    bool onlyColor_ = true;
};

class PropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c) { set_.SetColor(PropertyIdOf(name), c); }
    void SetTexture(std::string_view name, const Texture* t) { set_.SetTexture(PropertyIdOf(name), t); }
    void SetColor(PropertyId id, const Color& c) { set_.SetColor(id, c); }
    void SetVector(PropertyId id, const Vec4& v) { set_.SetVector(id, v); }
    void SetFloat(PropertyId id, float f) { set_.SetFloat(id, f); }
    void SetTexture(PropertyId id, const Texture* t) { set_.SetTexture(id, t); }
    void Clear() { set_.Clear(); }
    bool IsEmpty() const { return set_.Empty(); }
    const PropertySet& Values() const { return set_; }

private:
    PropertySet set_;
};

enum class RenderQueue : uint8_t { Opaque, Transparent };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };
enum class CullMode : uint8_t { Back, Off };

class Material {
public:
    // `shaderName`: "Lit", "Unlit", "Sprite" or "UI"; an unknown name draws magenta.
    explicit Material(std::string_view shaderName);
    // A copy is a new material (as a renderer's own instance of a shared one): it gets its own
    // id, so the renderer never batches it with the original.
    Material(const Material& other);
    Material& operator=(const Material& other);

    uint32_t ShaderId() const { return shaderId_; }
    uint32_t Id() const { return id_; }

    void SetColor(std::string_view name, const Color& c) { props_.SetColor(PropertyIdOf(name), c); }
    void SetVector(std::string_view name, const Vec4& v) { props_.SetVector(PropertyIdOf(name), v); }
    void SetFloat(std::string_view name, float f) { props_.SetFloat(PropertyIdOf(name), f); }
    void SetTexture(std::string_view name, const Texture* t) { props_.SetTexture(PropertyIdOf(name), t); }
    // The material's own value, or the shader default when it has none.
    Color GetColor(std::string_view name) const;
    const PropertySet& Values() const { return props_; }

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
    uint32_t shaderId_;
    uint32_t id_;
    PropertySet props_;
};

// The value a shader sees for a property nobody set: white for "_Color", "_MainTex" and the decal
// tints, (1, 1, 0, 0) (no tiling, no offset) for "_MainTex_ST" and every other "*_ST", zero
// otherwise. (The decal textures default to
// transparent, so a decal that was never given a texture does not show.)
Vec4 DefaultVector(PropertyId id);

// Interned shader names ("Lit" -> 1, ...), shared by materials and the renderer.
uint32_t ShaderIdOf(std::string_view name);

}  // namespace engine
