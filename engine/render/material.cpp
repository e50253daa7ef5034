// Property name interning, property sets, materials.
#include "engine/render/material.h"

#include <atomic>
#include <deque>
#include <unordered_map>

namespace engine {

namespace {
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
    static NameTable t;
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
    return id >= 1 && id <= t.names.size() ? t.names[id - 1] : none;
}

uint32_t ShaderIdOf(std::string_view name) { return Shaders().Intern(name); }

namespace prop {
const PropertyId kColor = PropertyIdOf("_Color");
const PropertyId kMainTex = PropertyIdOf("_MainTex");
const PropertyId kMainTexST = PropertyIdOf("_MainTex_ST");
const PropertyId kDecalTex = PropertyIdOf("_DecalTex");
const PropertyId kDecalColor = PropertyIdOf("_DecalColor");
const PropertyId kDecalTex2 = PropertyIdOf("_DecalTex2");
const PropertyId kDecalColor2 = PropertyIdOf("_DecalColor2");
const PropertyId kEmissionColor = PropertyIdOf("_EmissionColor");
}  // namespace prop

PropertyValue& PropertySet::Slot(PropertyId id, PropertyType type) {
    for (auto& v : m_values)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    if (id != prop::kColor) m_onlyColor = false;
    m_values.push_back({id, type, {}, 0, nullptr});
    return m_values.back();
}

void PropertySet::SetVector(PropertyId id, const Vec4& v) { Slot(id, PropertyType::Vector).vector = v; }
void PropertySet::SetFloat(PropertyId id, float f) { Slot(id, PropertyType::Float).number = f; }

void PropertySet::SetTexture(PropertyId id, const Texture* t) {
    if (t) {
        Slot(id, PropertyType::Texture).texture = t;
        return;
    }
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i].id == id) {
            m_values.erase(m_values.begin() + long(i));
            break;
        }
    m_onlyColor = true;
    for (const auto& v : m_values)
        if (v.id != prop::kColor) m_onlyColor = false;
}

Vec4 DefaultVector(PropertyId id) {
    if (id == prop::kColor || id == prop::kDecalColor || id == prop::kDecalColor2) return {1, 1, 1, 1};
    if (id == prop::kMainTexST) return {1, 1, 0, 0};
    return {0, 0, 0, 0};
}

Material::Material(std::string shaderName, std::string name)
    : m_name(std::move(name)), m_shaderName(std::move(shaderName)), m_shaderId(ShaderIdOf(m_shaderName)),
      m_id(g_nextMaterialId++) {}

Color Material::GetColor(std::string_view name) const {
    const PropertyId id = PropertyIdOf(name);
    const PropertyValue* v = m_props.Find(id);
    return Color::FromVec4(v && v->type == PropertyType::Vector ? v->vector : DefaultVector(id));
}

float Material::GetFloat(std::string_view name) const {
    const PropertyValue* v = m_props.Find(PropertyIdOf(name));
    return v && v->type == PropertyType::Float ? v->number : 0.0f;
}

const Texture* Material::GetTexture(std::string_view name) const {
    const PropertyValue* v = m_props.Find(PropertyIdOf(name));
    return v && v->type == PropertyType::Texture ? v->texture : nullptr;
}

}  // namespace engine
