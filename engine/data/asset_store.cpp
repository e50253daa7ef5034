/*
 * Turns content paths into shared assets. Load normalises the path, looks for a finished asset,
 * checks that the file exists, replays the kept errors of an earlier failure, and only then calls
 * Read, which uses a registered loader or fills a data asset field by field from JSON. Loading one
 * asset can load others, so Load and Read may be re-entered, and loading_ and loopsFound_ carry
 * what the nested calls must know of each other. A loader has to be registered before the first
 * load of its extension. For a hot reload, TakeJsonAssets and PutBack move ownership out of the
 * store and back.
 */
#include "engine/data/asset_store.h"

#include <filesystem>

#include "engine/data/load_errors.h"
#include "engine/data/content_files.h"
#include "engine/data/type_info.h"

namespace engine {

namespace fs = std::filesystem;

// A local static is constructed at its first use, so loaders can be registered from constructors
// of global objects in other source files, whatever order those run in.
std::vector<std::pair<std::string, AssetStore::Loader>>& AssetStore::Loaders() {
    static std::vector<std::pair<std::string, Loader>> loaders;
    return loaders;
}

// A second loader for the same extension does not replace the first: Read takes a later one only
// if its extension is longer.
void AssetStore::RegisterLoader(const std::string& extension, Loader loader) {
    Loaders().emplace_back(extension, std::move(loader));
}

std::string AssetStore::NormalizeContentPath(const std::string& relPath, std::string* message) {
    if (relPath.empty()) {
        *message = "an empty path";
        return "";
    }
    // The leading slash is tested as well as is_absolute(), because on Windows a path such as "/x"
    // without a drive does not count as absolute.
    const fs::path p(relPath);
    if (p.is_absolute() || relPath[0] == '/' || relPath[0] == '\\') {
        *message = "\"" + relPath + "\" is absolute; content paths are relative to the content folder";
        return "";
    }
    // Works on the text alone, without touching the disk. "data/./a.json" and "data/x/../a.json"
    // both become "data/a.json" and so share one entry in the store, while "data/../../a.json"
    // becomes "../a.json" and is refused below.
    const fs::path n = p.lexically_normal();
    const std::string s = n.generic_string();
    if (s == ".." || s.rfind("../", 0) == 0 || s == ".") {
        *message = "\"" + relPath + "\" leaves the content folder";
        return "";
    }
    return s;
}

std::string AssetStore::ContentFilePath(const std::string& contentDir, const std::string& norm, std::string* message) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(contentDir), ec);
    if (ec) return (fs::path(contentDir) / norm).string();  // no folder: the read names the missing file
    // The character after the root must be a slash, or "/game/content2/a.json" would pass as
    // inside "/game/content". A root that itself ends in a slash, such as "/", needs no further
    // one.
    const auto inside = [&root](const fs::path& p) {
        const std::string r = root.generic_string(), s = p.generic_string();
        return s == r || (s.size() > r.size() && s.compare(0, r.size(), r) == 0 && (r.back() == '/' || s[r.size()] == '/'));
    };
    // Each link on the way, from the folder down, so that the message names the one that leads out.
    fs::path at = root;
    // Follows the path as it was written, for the message, while `at` moves to where the links
    // really lead.
    fs::path rel;
    for (const fs::path& part : fs::path(norm)) {
        at /= part;
        rel /= part;
        if (!fs::is_symlink(at, ec)) continue;
        const fs::path real = fs::weakly_canonical(at, ec);
        if (ec || !inside(real)) {
            *message = "\"" + rel.generic_string() + "\" is a symbolic link that leads outside the content folder" +
                       (ec ? std::string() : " (to " + real.generic_string() + ")");
            return "";
        }
        // Go on from the link's target, so that the remaining parts are looked up, and checked for
        // links, in the real folder.
        at = real;
    }
    return at.string();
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
    // Noted before the file is looked for, so missing and broken files are in NamedPaths too. A
    // path that cannot be normalised is not.
    named_.insert(norm);
    const std::string full = ContentFilePath(contentDir_, norm, &msg);
    if (full.empty()) {
        errors.AddAt(where, msg);
        return nullptr;
    }
    std::error_code ec;
    // A missing file is not put in failed_, so it is found at the next Load once it exists.
    if (!fs::is_regular_file(full, ec)) {
        errors.AddAt(where, "no asset file \"" + norm + "\" in the content folder");
        return nullptr;
    }
    // A broken asset is read once: every later use gets the problems of the first reading (a
    // huge broken file used by every renderer of a level would otherwise be read for each).
    // A failure inside a loop of data assets depends on where the loop was entered, so it is
    // not kept.
    if (auto f = failed_.find(norm); f != failed_.end()) {
        errors.list.insert(errors.list.end(), f->second.begin(), f->second.end());
        return nullptr;
    }
    // Marks where this reading's errors begin: with 3 errors already in the list, only those from
    // index 3 on are kept for this asset.
    const size_t before = errors.Count();
    // If a uses b and b uses a, the inner Load of a raises loopsFound_, and both b and a then see
    // a changed count and keep no failure.
    const int loopsBefore = loopsFound_;
    Asset* asset = Read(norm, errors, where);
    if (!asset && loopsFound_ == loopsBefore)
        failed_[norm].assign(errors.list.begin() + long(before), errors.list.end());
    return asset;
}

Asset* AssetStore::Read(const std::string& norm, LoadErrors& errors, const std::string& where) {
    std::unique_ptr<Asset> asset;
    // The longest matching extension wins (".atlas.json" before ".json").
    const Loader* best = nullptr;
    size_t bestLen = 0;
    for (auto& [ext, loader] : Loaders())
        if (EndsWith(norm, ext) && ext.size() > bestLen) best = &loader, bestLen = ext.size();
    if (best) {
        asset = (*best)(*this, norm, errors, where);
    } else if (EndsWith(norm, ".json")) {
        if (loading_.count(norm)) {
            errors.AddAt(where, "the data asset \"" + norm + "\" uses itself");
            ++loopsFound_;
            return nullptr;
        }
        loading_.insert(norm);
        // Takes the path out of loading_ on every way out of this branch, the early returns
        // included. A path left behind would make the next read of that file report a loop.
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
        // Fields are all read before the count is compared, so one pass reports every faulty
        // field. Errors that were there before do not fail this asset, and a partly filled one is
        // dropped.
        const size_t before = errors.Count();
        // Field loaders take an untyped address, so the type itself must supply the one that its
        // fields are measured from.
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
    // A loader that returns null has to add the error itself; nothing is added here.
    if (!asset) return nullptr;
    asset->path_ = norm;
    // Numbered only after a successful read, so a failed one uses up no number of its own.
    asset->serial_ = NextSerial();
    asset->name_ = fs::path(norm).stem().string();
    // stem() removes only the last extension: "ui/icons.atlas.json" gives "icons.atlas", and
    // cutting 6 characters leaves "icons".
    if (EndsWith(asset->name_, ".atlas")) asset->name_.resize(asset->name_.size() - 6);
    Asset* raw = asset.get();
    assets_[norm] = std::move(asset);
    return raw;
}

// Only ownership moves: the assets stay at their addresses, so pointers that Load gave out hold as
// long as the caller keeps the returned map.
AssetStore::Taken AssetStore::TakeJsonAssets() {
    // A file that failed to load is read again too: it may have been mended.
    for (auto it = failed_.begin(); it != failed_.end();) it = EndsWith(it->first, ".json") ? failed_.erase(it) : std::next(it);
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

AssetStore::Taken AssetStore::PutBack(Taken taken) {
    // This must come before the assignment below, which would otherwise destroy an asset read in
    // between under the same path while something may still use it. It also clears the kept
    // failures of JSON files.
    Taken between = TakeJsonAssets();
    for (auto& [path, asset] : taken) assets_[path] = std::move(asset);
    return between;
}

}  // namespace engine
