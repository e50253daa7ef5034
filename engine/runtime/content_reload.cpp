// Reading the content again while the game runs (--hot-reload): the check of every loaded scene
// against the files as they are now, the reload of the active scene when they all load, and the
// lifetime of what a reload takes out of use.
//
// The old assets and prefab templates cannot go at the reload itself: the old level runs on
// until the queued load replaces it, and if that load fails (a file saved again in between) it
// runs on for good. They go after a single-mode load has replaced every scene made from them.
// Only the objects that survive loads outlive that, and they may hold anything loaded before they
// were kept: each keeps (pins) the content loaded up to then, and nothing later. Careful: a
// survivor that takes hold of newer content afterwards (a data asset passed along an event and
// kept in a member) is not covered; no survivor of the game does, and one that did would need to
// be kept again (KeepAcrossSceneLoads pins anew) after taking it.
#include <algorithm>

#include "engine/data/content_files.h"
#include "engine/runtime/runtime.h"

namespace engine {

bool Runtime::ReloadContent(std::vector<std::string>* errors) {
    if (!activeScene_) return false;
    // The caches go first, so that the check reads every prefab and data asset from its file.
    AssetStore::Taken oldAssets = assets_.TakeJsonAssets();
    std::map<std::string, GameObject*> oldPrefabs;
    oldPrefabs.swap(prefabs_);

    LoadErrors errs;
    std::vector<std::string> paths;
    for (const auto& s : scenes_)
        if (!s->inert_ && !s->survivors_ && !s->path_.empty()) paths.push_back(s->path_);
    for (const std::string& rel : paths) {
        auto parsed = ContentFiles::ParseFile(config_.contentDir, rel, errs);
        if (parsed) ValidateScene(*parsed, rel, errs);
    }

    if (!errs.Empty()) {
        // What runs keeps what it was made from; what the check made is used by nothing (its
        // scene is gone) and goes now.
        std::vector<GameObject*> checked;
        for (const auto& [path, root] : prefabs_)
            if (root) checked.push_back(root);
        prefabs_.swap(oldPrefabs);
        FreeContent(checked, assets_.PutBack(std::move(oldAssets)));
        if (errors) {
            errors->clear();
            for (const auto& e : errs.list)
                if (std::find(errors->begin(), errors->end(), e) == errors->end()) errors->push_back(e);
        }
        return false;
    }
    Retired old;
    old.assets = std::move(oldAssets);
    for (const auto& [path, root] : oldPrefabs)
        if (root) old.templates.emplace_back(root);
    retired_.push_back(std::move(old));
    LoadScene(activeScene_->BuildIndex(), LoadMode::Single);
    return true;
}

std::vector<std::string> Runtime::ContentFilesInUse() const {
    std::set<std::string> files(buildList_.begin(), buildList_.end());
    files.insert("build.json");
    files.insert(assets_.NamedPaths().begin(), assets_.NamedPaths().end());
    files.insert(prefabsNamed_.begin(), prefabsNamed_.end());
    return {files.begin(), files.end()};
}

void Runtime::PinLoadedContent(GameObject& survivor) {
    // The pins of objects that are gone go first: a game that keeps and drops objects all run
    // long (a fade's mark at every failure) keeps the list at the size of what lives.
    pins_.erase(std::remove_if(pins_.begin(), pins_.end(), [](const Pin& p) { return !p.survivor; }), pins_.end());
    pins_.push_back({Ref<GameObject>(&survivor), assets_.Serial()});
}

void Runtime::ReleaseRetiredContent() {
    if (retired_.empty()) return;
    uint64_t pinned = 0;
    for (const Pin& p : pins_)
        if (p.survivor) pinned = std::max(pinned, p.serial);
    const auto serialOf = [this](const GameObject* t) {
        auto it = prefabSerials_.find(t);
        return it == prefabSerials_.end() ? 0 : it->second;
    };
    std::vector<GameObject*> templates;
    AssetStore::Taken assets;
    for (Retired& r : retired_) {
        for (auto it = r.assets.begin(); it != r.assets.end();) {
            if (it->second->LoadSerial() > pinned) {
                // Two reloads may have retired the same path; the key only has to be unique here.
                assets.emplace(it->first + "#" + std::to_string(it->second->LoadSerial()), std::move(it->second));
                it = r.assets.erase(it);
            } else {
                ++it;
            }
        }
        r.templates.erase(std::remove_if(r.templates.begin(), r.templates.end(),
                                         [&](const Ref<GameObject>& t) {
                                             if (!t) return true;
                                             if (serialOf(t.Get()) <= pinned) return false;
                                             templates.push_back(t.Get());
                                             return true;
                                         }),
                          r.templates.end());
    }
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [](const Retired& r) { return r.assets.empty() && r.templates.empty(); }),
                   retired_.end());
    FreeContent(templates, std::move(assets));
}

void Runtime::FreeContent(const std::vector<GameObject*>& templates, AssetStore::Taken assets) {
    // The templates first (their components point at the assets), then the assets with them.
    for (GameObject* t : templates) {
        prefabSerials_.erase(t);
        Destroy(t);
    }
    if (!templates.empty()) RemoveDestroyed();
    assets.clear();
}

}  // namespace engine
