#include "engine/data/asset_store.h"

#include <filesystem>

#include "engine/data/load_errors.h"
#include "engine/data/content_files.h"
#include "engine/data/type_info.h"

namespace engine {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, AssetStore::Loader>>& AssetStore::Loaders() {
    static std::vector<std::pair<std::string, Loader>> loaders;
    return loaders;
}

void AssetStore::RegisterLoader(const std::string& extension, Loader loader) {
    Loaders().emplace_back(extension, std::move(loader));
}

std::string AssetStore::NormalizeContentPath(const std::string& relPath, std::string* message) {
    if (relPath.empty()) {
        *message = "an empty path";
        return "";
    }
    const fs::path p(relPath);
    if (p.is_absolute() || relPath[0] == '/' || relPath[0] == '\\') {
        *message = "\"" + relPath + "\" is absolute; content paths are relative to the content folder";
        return "";
    }
    const fs::path n = p.lexically_normal();
    const std::string s = n.generic_string();
    if (s == ".." || s.rfind("../", 0) == 0 || s == ".") {
        *message = "\"" + relPath + "\" leaves the content folder";
        return "";
    }
    return s;
}

namespace {
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

Asset* AssetStore::Load(const std::string& relPath, LoadErrors& errors, const std::string& where) {
    std::string msg;
    const std::string norm = NormalizeContentPath(relPath, &msg);
    if (norm.empty()) {
        errors.AddAt(where, msg);
        return nullptr;
    }
    if (auto it = assets_.find(norm); it != assets_.end()) return it->second.get();
    const std::string full = (fs::path(contentDir_) / norm).string();
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        errors.AddAt(where, "no asset file \"" + norm + "\" in the content folder");
        return nullptr;
    }

    std::unique_ptr<Asset> asset;
    // The longest matching extension wins (".atlas.json" before ".json").
    const Loader* best = nullptr;
    size_t bestLen = 0;
    for (auto& [ext, loader] : Loaders())
        if (EndsWith(norm, ext) && ext.size() > bestLen) best = &loader, bestLen = ext.size();
    if (best) {
        asset = (*best)(full, norm, errors, where);
    } else if (EndsWith(norm, ".json")) {
        if (loading_.count(norm)) {
            errors.AddAt(where, "the data asset \"" + norm + "\" uses itself");
            return nullptr;
        }
        loading_.insert(norm);
        struct Done {
            std::set<std::string>& set;
            const std::string& key;
            ~Done() { set.erase(key); }
        } done{loading_, norm};
        auto json = ContentFiles::ParseFile(contentDir_, norm, errors);
        if (!json) return nullptr;
        if (!json->is_object()) {
            errors.Add(norm, "$", "a data asset is a JSON object with a \"type\"");
            return nullptr;
        }
        auto typeIt = json->find("type");
        if (typeIt == json->end() || !typeIt->is_string()) {
            errors.Add(norm, "$.type", "a data asset needs its \"type\", the name of its data-asset class");
            return nullptr;
        }
        const TypeInfo* type = TypeRegistry::Find(typeIt->get<std::string>());
        if (!type || type->kind != TypeKind::DataAsset) {
            errors.Add(norm, "$.type", "unknown data-asset type \"" + typeIt->get<std::string>() + "\"");
            return nullptr;
        }
        auto data = type->makeAsset();
        LoadContext ctx;
        ctx.file = norm;
        ctx.assets = this;
        ctx.errors = &errors;
        const size_t before = errors.Count();
        void* addr = type->assetAddress(data.get());
        for (auto it = json->begin(); it != json->end(); ++it) {
            if (it.key() == "type") continue;
            const FieldInfo* f = type->FindField(it.key());
            if (!f) {
                errors.Add(norm, "$." + it.key(), "unknown field \"" + it.key() + "\" of " + type->name);
                continue;
            }
            f->load(addr, it.value(), ctx, "$." + it.key());
        }
        if (errors.Count() != before) return nullptr;
        asset = std::move(data);
    } else {
        errors.AddAt(where, "\"" + norm + "\" is not a kind of asset the game can load");
        return nullptr;
    }
    if (!asset) return nullptr;
    asset->path_ = norm;
    asset->name_ = fs::path(norm).stem().string();
    if (EndsWith(asset->name_, ".atlas")) asset->name_.resize(asset->name_.size() - 6);
    Asset* raw = asset.get();
    assets_[norm] = std::move(asset);
    return raw;
}

AssetStore::Taken AssetStore::TakeJsonAssets() {
    Taken taken;
    for (auto it = assets_.begin(); it != assets_.end();) {
        if (EndsWith(it->first, ".json")) {
            taken.emplace(it->first, std::move(it->second));
            it = assets_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void AssetStore::PutBack(Taken taken) {
    Retire(TakeJsonAssets());
    for (auto& [path, asset] : taken) assets_[path] = std::move(asset);
}

void AssetStore::Retire(Taken taken) {
    for (auto& [path, asset] : taken) retired_.push_back(std::move(asset));
}

}  // namespace engine
