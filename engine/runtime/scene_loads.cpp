// Scene loads: the build list, loads queued for the next frame, loads at once, unloads, and the
// scene of the objects that survive loads.
#include <algorithm>

#include "engine/data/content_files.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_loader.h"
#include "engine/trace/trace.h"

namespace engine {

Scene* Runtime::SurvivorScene() {
    for (auto& s : scenes_)
        if (s->survivors_) return s.get();
    auto s = std::make_unique<Scene>();
    s->name_ = "Survivors";
    s->survivors_ = true;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

bool Runtime::LoadBuildList(std::vector<std::string>* errors) {
    LoadErrors errs;
    buildList_ = ContentFiles::ReadBuildList(config_.contentDir, errs);
    if (errors) *errors = errs.list;
    return errs.Empty();
}

void Runtime::LoadScene(int buildIndex, LoadMode mode) {
    if (TraceSink* t = TraceSink::Current()) t->Load(buildIndex, mode == LoadMode::Additive);
    pendingLoads_.push_back({buildIndex, mode});
}

void Runtime::ApplyPendingLoads() {
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (const PendingLoad& l : loads) {
        std::vector<std::string> errors;
        if (!LoadSceneNow(l.buildIndex, l.mode, &errors)) {
            for (const auto& e : errors) Log("error", e);
            if (loadFailed_) {
                loadFailed_(errors);
            } else {
                fatalErrors_.insert(fatalErrors_.end(), errors.begin(), errors.end());
            }
        }
    }
}

void Runtime::UnloadScene(Scene& scene) {
    // The hooks of the dying objects may make new ones, and while this scene is still the active
    // one those land in it: they go with it, or they would outlive the Scene they point at.
    for (int round = 0; round < 8 && !scene.roots_.empty(); ++round) {
        for (GameObject* r : std::vector<GameObject*>(scene.roots_)) Destroy(r);
        RemoveDestroyed();
    }
    if (!scene.roots_.empty()) {
        Log("error", "scene \"" + scene.name_ + "\": its objects' hooks keep making objects while it unloads; " +
                         "the last of them are kept with the objects that survive loads");
        for (GameObject* r : std::vector<GameObject*>(scene.roots_)) KeepAcrossSceneLoads(r);
    }
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &scene; }),
                  scenes_.end());
    if (activeScene_ == &scene) activeScene_ = nullptr;
}

namespace {
// A broken prefab or data asset is read again at each place that uses it (a failed load is not
// kept), so the same message can come several times; the designer needs it once.
std::vector<std::string> EachOnce(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const auto& e : list)
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
}
}  // namespace

bool Runtime::LoadSceneNow(int buildIndex, LoadMode mode, std::vector<std::string>* errors) {
    LoadErrors errs;
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        errs.Add("build.json", "$", "no scene with build index " + std::to_string(buildIndex) + " (the build has " +
                                        std::to_string(buildList_.size()) + ")");
        if (errors) *errors = EachOnce(errs.list);
        return false;
    }
    const std::string& rel = buildList_[size_t(buildIndex)];
    auto parsed = ContentFiles::ParseFile(config_.contentDir, rel, errs);
    if (!parsed) {
        if (errors) *errors = EachOnce(errs.list);
        return false;
    }
    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = buildIndex;
    scene->path_ = rel;
    scene->name_ = ContentFiles::SceneName(*parsed, rel);
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));

    // The new scene's objects are made first with their hooks held back, so that a broken
    // file leaves the loaded scenes as they were; then the old scenes go (single mode), and
    // only then do the new objects' hooks run, so a new singleton never meets the old one.
    ++activationHold_;
    const bool ok = SceneLoader::Instantiate(*this, *parsed, rel, *raw, errs);
    if (!ok) {
        raw->inert_ = true;
        for (GameObject* r : std::vector<GameObject*>(raw->roots_)) Destroy(r);
        ReleaseActivations();
        UnloadScene(*raw);
        if (errors) *errors = EachOnce(errs.list);
        return false;
    }
    if (mode == LoadMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (s.get() != raw && !s->survivors_ && !s->inert_) old.push_back(s.get());
        for (Scene* s : old) UnloadScene(*s);
        activeScene_ = raw;  // an additive scene never becomes the active one
        // Every scene made from what a reload retired is gone now (only survivors may hold it).
        ReleaseRetiredContent();
    }
    if (TraceSink* t = TraceSink::Current()) t->Loaded(buildIndex);
    ReleaseActivations();
    return true;
}

}  // namespace engine
