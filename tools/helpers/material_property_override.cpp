/*
 * Keeps named property values and pushes them to the renderer as property blocks. Creation indexes
 * the records by name and paints once; after that a setter finds its record, changes it in place
 * and repaints everything through ApplyMaterialProperties. Both paint paths refill the same member
 * block, so it has to be cleared before each use and handed over before the next refill.
 */
#include "tools/helpers/material_property_override.h"

namespace tools::helpers {

// Builds even if an early Find already did, so entries added between the two are indexed as well.
void MaterialPropertyOverride::OnCreated() {
    BuildDictionaries();
    ApplyMaterialProperties();
}

void MaterialPropertyOverride::BuildDictionaries() {
    dictionariesBuilt_ = true;
    for (MaterialOverride& entry : _materialOverrides) {
        // Positions left from an earlier build could point at the wrong record or past the end of
        // the list.
        entry.propertyValueDict.clear();
        for (size_t i = 0; i < entry.propertyOverrides.size(); ++i) {
            ShaderPropertyValue& record = entry.propertyOverrides[i];
            record.propertyId = engine::PropertyIdOf(record.propertyName);
            // Records named A, B, A leave A at position 2, so lookups reach the last one.
            entry.propertyValueDict[record.propertyName] = i;
        }
    }
}

ShaderPropertyValue* MaterialPropertyOverride::Find(const std::string& propertyName, int materialIndex) {
    if (!dictionariesBuilt_) BuildDictionaries();
    // The negative test comes first because -1 cast to size_t would be a huge index.
    if (materialIndex < 0 || size_t(materialIndex) >= _materialOverrides.size()) return nullptr;
    MaterialOverride& entry = _materialOverrides[size_t(materialIndex)];
    auto it = entry.propertyValueDict.find(propertyName);
    return it == entry.propertyValueDict.end() ? nullptr : &entry.propertyOverrides[it->second];
}

// Matches by the address of the underlying material, and the first match ends the search even when
// inactive: it then hides a later active entry for the same material.
const MaterialPropertyOverride::MaterialOverride* MaterialPropertyOverride::EntryFor(
    const engine::Material* material) const {
    if (!material) return nullptr;
    for (const MaterialOverride& entry : _materialOverrides)
        if (entry.material && &entry.material->GetMaterial() == material) return &entry;
    return nullptr;
}

void MaterialPropertyOverride::ApplyOverrides(const std::vector<ShaderPropertyValue>& records) {
    engine::PropertyBlock& block = Mpb();
    // Records are written in list order, so of two with the same name and type the later value
    // stands, the same record that Find returns.
    for (const ShaderPropertyValue& r : records) {
        // An entry added after the tables were built can still have id 0; its name is then
        // resolved on each paint.
        const engine::PropertyId id = r.propertyId ? r.propertyId : engine::PropertyIdOf(r.propertyName);
        // Only the field that belongs to the type is pushed: a float set on a Color record is
        // stored but does not show.
        switch (r.type) {
            case ShaderPropertyType::Color: block.SetColor(id, r.colorValue); break;
            case ShaderPropertyType::Vector: block.SetVector(id, r.vectorValue); break;
            case ShaderPropertyType::Float:
            case ShaderPropertyType::Range: block.SetFloat(id, r.floatValue); break;
            case ShaderPropertyType::TexEnv:
                // Without a texture the material's own one shows.
                if (r.textureValue) block.SetTexture(id, r.textureValue->GetTexture());
                break;
            default: break;
        }
    }
}

void MaterialPropertyOverride::ApplyMaterialProperties() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer || renderer->MaterialCount() == 0) return;
    if (!dictionariesBuilt_) BuildDictionaries();
    const int slots = renderer->MaterialCount();
    const engine::Material* first = renderer->SharedMaterial(0);
    bool perSlot = false;
    // Slots A, A, B differ at s = 2 and get a block each; A, A, A, or a single slot, stays on the
    // one-block path.
    for (int s = 1; s < slots && !perSlot; ++s) perSlot = renderer->SharedMaterial(s) != first;

    engine::PropertyBlock& block = Mpb();
    if (!perSlot) {
        // One material everywhere: one block for the whole renderer. Slot blocks stay as they are.
        block.Clear();
        const MaterialOverride* entry = EntryFor(first);
        if (entry && entry->isActive) ApplyOverrides(entry->propertyOverrides);
        // Sent even when the entry is absent or inactive: the empty block then replaces the values
        // of an earlier paint.
        renderer->SetPropertyBlock(block);
        return;
    }
    for (int s = 0; s < slots; ++s) {
        block.Clear();
        const MaterialOverride* entry = EntryFor(renderer->SharedMaterial(s));
        if (entry && entry->isActive) ApplyOverrides(entry->propertyOverrides);
        renderer->SetPropertyBlock(block, s);
    }
}

// Empties both the whole-renderer block and the slot blocks, since a paint may have used either.
// The records keep their values, so the next successful setter or paint brings the overrides back.
void MaterialPropertyOverride::ClearMaterialProperties() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer) return;
    const engine::PropertyBlock empty;
    renderer->SetPropertyBlock(empty);
    for (int s = 0; s < renderer->MaterialCount(); ++s) renderer->SetPropertyBlock(empty, s);
}

// The record's type is not checked: a Float record found by this name answers with its colorValue,
// white unless authored or set.
engine::Color MaterialPropertyOverride::GetColorValue(const std::string& propertyName, int materialIndex) {
    const ShaderPropertyValue* r = Find(propertyName, materialIndex);
    return r ? r->colorValue : engine::Color{0, 0, 0, 0};
}

engine::Vec4 MaterialPropertyOverride::GetVectorValue(const std::string& propertyName, int materialIndex) {
    const ShaderPropertyValue* r = Find(propertyName, materialIndex);
    return r ? r->vectorValue : engine::Vec4{0, 0, 0, 0};
}

float MaterialPropertyOverride::GetFloatValue(const std::string& propertyName, int materialIndex) {
    const ShaderPropertyValue* r = Find(propertyName, materialIndex);
    return r ? r->floatValue : 0.0f;
}

const engine::TextureAsset* MaterialPropertyOverride::GetTextureValue(const std::string& propertyName,
                                                                      int materialIndex) {
    const ShaderPropertyValue* r = Find(propertyName, materialIndex);
    return r ? r->textureValue : nullptr;
}

// Repaints at once on every call, even for an unchanged value, so setting three properties paints
// three times.
void MaterialPropertyOverride::SetColorProperty(const std::string& propertyName, const engine::Color& color,
                                                int materialIndex) {
    if (ShaderPropertyValue* r = Find(propertyName, materialIndex)) {
        r->colorValue = color;
        ApplyMaterialProperties();
    }
}

void MaterialPropertyOverride::SetVectorProperty(const std::string& propertyName, const engine::Vec4& vector,
                                                 int materialIndex) {
    if (ShaderPropertyValue* r = Find(propertyName, materialIndex)) {
        r->vectorValue = vector;
        ApplyMaterialProperties();
    }
}

void MaterialPropertyOverride::SetFloatProperty(const std::string& propertyName, float value, int materialIndex) {
    if (ShaderPropertyValue* r = Find(propertyName, materialIndex)) {
        r->floatValue = value;
        ApplyMaterialProperties();
    }
}

// Null is a valid value: the next paint leaves the texture out and the material's own one shows.
// The pointer is stored without ownership, so the asset must outlive its use here.
void MaterialPropertyOverride::SetTextureProperty(const std::string& propertyName,
                                                  const engine::TextureAsset* texture, int materialIndex) {
    if (ShaderPropertyValue* r = Find(propertyName, materialIndex)) {
        r->textureValue = texture;
        ApplyMaterialProperties();
    }
}

TUNERUN_COMPONENT(MaterialPropertyOverride, "MaterialPropertyOverride");

}  // namespace tools::helpers
