/*
 * Turns a ".mat.json" file into a shared MaterialAsset. A static registrar hands LoadMaterial to
 * the asset store, which calls it with a content path. LoadMaterial settles the shader first, then
 * sends each other key to the reader for its kind, and the readers write into the one Material.
 * They report problems to a common error list instead of stopping, so one load can name several
 * bad keys. A file that added errors yields null, not a half-filled material.
 */
#include "engine/graphics/material_asset.h"

#include "engine/data/asset_store.h"
#include "engine/data/content_files.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"

namespace engine {

namespace {

// Where a key of the material file is read: the file (for messages) and its JSON path.
struct MaterialKey {
    // These are references, so a key must not outlive the load that made it. LoadMaterial builds a
    // new one for each entry.
    const std::string& rel;
    std::string where;
    LoadErrors& errors;
    void Error(const std::string& message) const { errors.Add(rel, where, message); }
};

// "shader": one of the renderer's shaders, Lit when the key is absent. False on a bad name.
bool ReadShader(const Json& json, const std::string& rel, LoadErrors& errors, std::string* shader) {
    *shader = "Lit";
    // The default is already in place, so an absent key needs no more work. After a false return
    // the caller drops whatever name was stored.
    auto it = json.find("shader");
    if (it == json.end()) return true;
    if (!it->is_string()) {
        errors.Add(rel, "$.shader", "expected a shader name");
        return false;
    }
    *shader = it->get<std::string>();
    if (*shader != "Lit" && *shader != "Unlit" && *shader != "Sprite" && *shader != "UI") {
        errors.Add(rel, "$.shader", "unknown shader \"" + *shader + "\" (Lit, Unlit, Sprite or UI)");
        return false;
    }
    return true;
}

void ReadTransparent(const Json& v, const MaterialKey& key, Material& m) {
    if (!v.is_boolean()) {
        key.Error("expected true or false");
    } else if (v.get<bool>()) {
        // A Json object iterates in key order, so "blend" has been read before "transparent".
        // Additive is therefore kept: "blend": "additive" with "transparent": true stays additive,
        // while "opaque" with true becomes alpha. False changes nothing.
        m.MakeTransparent(m.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
    }
}

void ReadBlend(const Json& v, const MaterialKey& key, Material& m) {
    const std::string b = v.is_string() ? v.get<std::string>() : "";
    if (b == "opaque") {
        m.blend = BlendMode::Opaque;
    } else if (b == "alpha") {
        m.MakeTransparent(BlendMode::Alpha);
    } else if (b == "additive") {
        m.MakeTransparent(BlendMode::Additive);
    } else {
        key.Error("expected \"opaque\", \"alpha\" or \"additive\"");
    }
}

void ReadCull(const Json& v, const MaterialKey& key, Material& m) {
    const std::string c = v.is_string() ? v.get<std::string>() : "";
    if (c == "back") {
        m.cull = CullMode::Back;
    } else if (c == "off") {
        m.cull = CullMode::Off;
    } else {
        key.Error("expected \"back\" or \"off\"");
    }
}

// A shader property ("_Color", "_MainTex"): a number, a list of 3 or 4 numbers, or a texture's
// content path (loaded through the running game's asset store).
void ReadProperty(const std::string& name, const Json& v, const MaterialKey& key, AssetStore* store, Material& m) {
    if (v.is_number()) {
        m.SetFloat(name, float(v.get<double>()));
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // The fourth number starts at 1, so [1, 0, 0] is stored as (1, 0, 0, 1).
        float f[4] = {0, 0, 0, 1};
        bool ok = true;
        // Once an entry is not a number, ok stays false and the rest become 0 unread, because
        // get<double>() would throw on a string.
        for (size_t i = 0; i < v.size(); ++i) ok = ok && v[i].is_number(), f[i] = ok ? float(v[i].get<double>()) : 0;
        if (!ok) {
            key.Error("expected a list of numbers");
        } else {
            m.SetVector(name, Vec4(f[0], f[1], f[2], f[3]));
        }
    } else if (v.is_string()) {
        if (!store) return key.Error("textures cannot be loaded here");
        // The last argument names the place that asked, such as
        // "materials/car_body.mat.json:$._MainTex". A null result adds no message here, since Load
        // was given the error list itself.
        Asset* a = store->Load(v.get<std::string>(), key.errors, key.rel + ":" + key.where);
        if (auto* t = dynamic_cast<TextureAsset*>(a)) {
            m.SetTexture(name, t->GetTexture());
        } else if (a) {
            key.Error("\"" + v.get<std::string>() + "\" is not a texture");
        }
    } else {
        key.Error("expected a number, a list of numbers or a texture path");
    }
}

std::unique_ptr<Asset> LoadMaterial(AssetStore& store, const std::string& rel, LoadErrors& errors,
                                    const std::string&) {
    auto json = ContentFiles::ParseFile(store.ContentDir(), rel, errors);
    if (!json) return nullptr;
    if (!json->is_object()) {
        errors.Add(rel, "$", "a material is a JSON object with a \"shader\"");
        return nullptr;
    }
    std::string shader;
    // The MaterialAsset constructor needs the shader name, so a bad one ends the load before the
    // other keys are looked at.
    if (!ReadShader(*json, rel, errors, &shader)) return nullptr;
    auto asset = std::make_unique<MaterialAsset>(shader);
    Material& m = asset->GetMaterial();
    // The list may already hold errors from other files, so only growth from here on counts
    // against this material. That includes errors added while loading its textures.
    const size_t before = errors.Count();
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& k = it.key();
        const MaterialKey key{rel, "$." + k, errors};
        if (k == "shader") continue;
        if (k == "transparent") {
            ReadTransparent(it.value(), key, m);
        } else if (k == "blend") {
            ReadBlend(it.value(), key, m);
        } else if (k == "cull") {
            ReadCull(it.value(), key, m);
        } else if (!k.empty() && k[0] == '_') {
            ReadProperty(k, it.value(), key, &store, m);
        } else {
            key.Error("unknown key \"" + k + "\"");
        }
    }
    if (errors.Count() != before) return nullptr;
    return asset;
}

struct RegisterMaterialLoader {
    RegisterMaterialLoader() { AssetStore::RegisterLoader(".mat.json", &LoadMaterial); }
} g_registerMaterials;

}  // namespace

}  // namespace engine
