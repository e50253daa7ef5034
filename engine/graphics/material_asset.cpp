#include "engine/graphics/material_asset.h"

#include "engine/data/asset_store.h"
#include "engine/data/content_files.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

std::unique_ptr<Asset> LoadMaterial(const std::string& full, const std::string& rel, LoadErrors& errors,
                                    const std::string& where) {
    // The store's content folder is where the material file was found.
    const std::string contentDir = full.substr(0, full.size() - rel.size());
    auto json = ContentFiles::ParseFile(contentDir, rel, errors);
    if (!json) return nullptr;
    if (!json->is_object()) {
        errors.Add(rel, "$", "a material is a JSON object with a \"shader\"");
        return nullptr;
    }
    std::string shader = "Lit";
    if (auto it = json->find("shader"); it != json->end()) {
        if (!it->is_string()) {
            errors.Add(rel, "$.shader", "expected a shader name");
            return nullptr;
        }
        shader = it->get<std::string>();
        if (shader != "Lit" && shader != "Unlit" && shader != "Sprite" && shader != "UI") {
            errors.Add(rel, "$.shader", "unknown shader \"" + shader + "\" (Lit, Unlit, Sprite or UI)");
            return nullptr;
        }
    }
    auto asset = std::make_unique<MaterialAsset>(shader);
    Material& m = asset->GetMaterial();
    const size_t before = errors.Count();
    AssetStore* store = Runtime::Current() ? &Runtime::Current()->Assets() : nullptr;
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::string& k = it.key();
        const std::string w = "$." + k;
        const Json& v = it.value();
        if (k == "shader") continue;
        if (k == "transparent") {
            if (!v.is_boolean()) {
                errors.Add(rel, w, "expected true or false");
            } else if (v.get<bool>()) {
                m.MakeTransparent(m.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
            }
        } else if (k == "blend") {
            const std::string b = v.is_string() ? v.get<std::string>() : "";
            if (b == "opaque") {
                m.blend = BlendMode::Opaque;
            } else if (b == "alpha") {
                m.MakeTransparent(BlendMode::Alpha);
            } else if (b == "additive") {
                m.MakeTransparent(BlendMode::Additive);
            } else {
                errors.Add(rel, w, "expected \"opaque\", \"alpha\" or \"additive\"");
            }
        } else if (k == "cull") {
            const std::string c = v.is_string() ? v.get<std::string>() : "";
            if (c == "back") {
                m.cull = CullMode::Back;
            } else if (c == "off") {
                m.cull = CullMode::Off;
            } else {
                errors.Add(rel, w, "expected \"back\" or \"off\"");
            }
        } else if (!k.empty() && k[0] == '_') {
            if (v.is_number()) {
                m.SetFloat(k, float(v.get<double>()));
            } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                float f[4] = {0, 0, 0, 1};
                bool ok = true;
                for (size_t i = 0; i < v.size(); ++i) ok = ok && v[i].is_number(), f[i] = ok ? float(v[i].get<double>()) : 0;
                if (!ok) {
                    errors.Add(rel, w, "expected a list of numbers");
                } else {
                    m.SetVector(k, Vec4(f[0], f[1], f[2], f[3]));
                }
            } else if (v.is_string()) {
                if (!store) {
                    errors.Add(rel, w, "textures cannot be loaded here");
                    continue;
                }
                Asset* a = store->Load(v.get<std::string>(), errors, rel + ":" + w);
                if (auto* t = dynamic_cast<TextureAsset*>(a)) {
                    m.SetTexture(k, t->GetTexture());
                } else if (a) {
                    errors.Add(rel, w, "\"" + v.get<std::string>() + "\" is not a texture");
                }
            } else {
                errors.Add(rel, w, "expected a number, a list of numbers or a texture path");
            }
        } else {
            errors.Add(rel, w, "unknown key \"" + k + "\"");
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
