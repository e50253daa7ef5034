// Property name interning, property sets, materials.
#include "engine/render/material.h"

#include <atomic>
#include <deque>
#include <unordered_map>

namespace engine {

namespace {
// Turns property and shader names into small integer ids and keeps the values materials and blocks
// store under them. Two tables, each made on first use, hand out ids from 1 in order of first
// request; a name never loses its id. A PropertySet finds values by scanning for the id, and
// Material puts such a set beside its shader id and a unique material id. Looking up by name
// builds and hashes a string each time, so callers in a hot path should keep the id.
struct NameTable {
    std::unordered_map<std::string, uint32_t> ids;
    std::deque<std::string> names;  // a deque keeps references stable as it grows
    uint32_t Intern(std::string_view name) {
        auto it = ids.find(std::string(name));
        if (it != ids.end()) return it->second;
        names.emplace_back(name);
        const uint32_t id = uint32_t(names.size());  // 0 stays "no property"
        ids.emplace(names.back(), id);
        return id;
    }
};
NameTable& Properties() {
    // Built inside the function so that static initialisers in other files can intern names; the
    // fixed names still come first and get 1 to 8.
    static NameTable t = [] {
        NameTable n;
        // In the order of the fixed ids in prop::.
        for (const char* name : {"_Color", "_MainTex", "_MainTex_ST", "_DecalTex", "_DecalColor", "_DecalTex2",
                                 "_DecalColor2", "_EmissionColor"})
            n.Intern(name);
        return n;
    }();
    return t;
}
NameTable& Shaders() {
    static NameTable t;
    return t;
}
std::atomic<uint32_t> g_nextMaterialId{1};
}  // namespace

PropertyId PropertyIdOf(std::string_view name) { return Properties().Intern(name); }

const std::string& PropertyName(PropertyId id) {
    static const std::string none;
    auto& t = Properties();
    // Id 9, the first name after the fixed ones, is names[8]; 0 and ids not handed out give the
    // empty string.
    return id >= 1 && id <= t.names.size() ? t.names[id - 1] : none;
}

uint32_t ShaderIdOf(std::string_view name) { return Shaders().Intern(name); }


PropertyValue& PropertySet::Slot(PropertyId id, PropertyType type) {
    for (auto& v : values_)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    // Only a new entry can make the flag false; reusing a slot leaves the set of ids as it was.
    if (id != prop::kColor) onlyColor_ = false;
    if (values_.capacity() < kRoom) values_.reserve(kRoom);
    values_.push_back({id, type, {}, 0, nullptr});
    return values_.back();
}

void PropertySet::SetVector(PropertyId id, const Vec4& v) { Slot(id, PropertyType::Vector).vector = v; }
void PropertySet::SetFloat(PropertyId id, float f) { Slot(id, PropertyType::Float).number = f; }

void PropertySet::SetTexture(PropertyId id, const Texture* t) {
    if (t) {
        Slot(id, PropertyType::Texture).texture = t;
        return;
    }
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i].id == id) {
            values_.erase(values_.begin() + long(i));
            break;
        }
    // The erased entry may have been the only one besides the colour, so the flag is worked out
    // again: {_Color, _MainTex} without _MainTex is true.
    onlyColor_ = true;
    for (const auto& v : values_)
        if (v.id != prop::kColor) onlyColor_ = false;
}

Vec4 DefaultVector(PropertyId id) {
    if (id == prop::kColor || id == prop::kDecalColor || id == prop::kDecalColor2) return {1, 1, 1, 1};
    // Tiling and offset of a texture ("_MainTex_ST", "_DecalTex_ST", ...): none.
    const std::string& name = PropertyName(id);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) return {1, 1, 0, 0};
    return {0, 0, 0, 0};
}

Material::Material(std::string_view shaderName) : shaderId_(ShaderIdOf(shaderName)), id_(g_nextMaterialId++) {}

Material::Material(const Material& o)
    : queue(o.queue), blend(o.blend), cull(o.cull), shaderId_(o.shaderId_), id_(g_nextMaterialId++), props_(o.props_) {}

Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    queue = o.queue;
    blend = o.blend;
    cull = o.cull;
    shaderId_ = o.shaderId_;
    props_ = o.props_;  // keeps its own id
    return *this;
}

Color Material::GetColor(std::string_view name) const {
    const PropertyId id = PropertyIdOf(name);
    // A value stored as a float or texture counts as unset here.
    const PropertyValue* v = props_.Find(id);
    return Color::FromVec4(v && v->type == PropertyType::Vector ? v->vector : DefaultVector(id));
}

}  // namespace engine
