// Reading the content again while the game runs (--hot-reload): the check of every loaded scene
// against the files as they are now, and the reload of the active scene when they all load.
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
        // What runs keeps what it was made from. The prefab templates the check made stay in
        // their inert scene, unused.
        assets_.PutBack(std::move(oldAssets));
        prefabs_.swap(oldPrefabs);
        if (errors) {
            errors->clear();
            for (const auto& e : errs.list)
                if (std::find(errors->begin(), errors->end(), e) == errors->end()) errors->push_back(e);
        }
        return false;
    }
    // The running objects may still point at the old assets and templates until the reload
    // replaces them (and the objects that survive loads for longer): they stay alive, unused.
    assets_.Retire(std::move(oldAssets));
    LoadScene(activeScene_->BuildIndex(), LoadMode::Single);
    return true;
}

}  // namespace engine
