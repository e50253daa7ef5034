// Copies of template objects, prefab assets, and moving roots between scenes.
#include <algorithm>
#include <filesystem>

#include "engine/data/content_files.h"
#include "engine/data/type_info.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_loader.h"

namespace engine {

namespace {

// Copies `src` and its subtree depth first, parent before children. The caller must hold an
// ActivationBatch, so that no hook sees a half-filled copy, and must remap references afterwards
// from `remap` and `made`.
GameObject* CloneTree(Runtime& rt, const GameObject& src, Transform* parent, Scene* scene, RemapContext& remap,
                      std::vector<std::pair<Component*, const TypeInfo*>>& made) {
    GameObject* o = rt.CreateObject(src.Name(), scene);
    o->SetTag(src.Tag());
    o->SetLayer(src.Layer());
    if (!src.ActiveSelf()) SceneLoader::SetAuthoredActive(*o, false);
    if (parent) o->transform().SetParent(parent, Reparent::KeepLocal);
    o->transform().SetLocalPosition(src.transform().LocalPosition());
    o->transform().SetLocalRotation(src.transform().LocalRotation());
    o->transform().SetLocalEulerAngles(src.transform().LocalEulerAngles());
    o->transform().SetLocalScale(src.transform().LocalScale());
    // References can't be rewritten during the walk: a field may point at a later sibling that has
    // no copy yet.
    remap.map[&src] = o;
    for (const auto& c : src.Components()) {
        // A component destroyed on its own stays in the list until the removal step.
        if (!c->IsAlive()) continue;
        const TypeInfo* type = c->Type();
        if (!type) {
            rt.Log("warning", "Instantiate: a component of \"" + src.Name() + "\" has no registered type and is not copied");
            continue;
        }
        Component* copy = AddComponentOfType(*o, *type);
        void* dst = type->componentAddress(copy);
        const void* from = type->componentAddress(const_cast<Component*>(c.get()));
        for (const auto& f : type->fields) f.copy(dst, from);
        // Activation is still held, so a copy switched off here gets OnCreated but not OnEnabled.
        if (!c->Enabled()) copy->SetEnabled(false);
        remap.map[c.get()] = copy;
        made.push_back({copy, type});
    }
    for (Transform* child : src.transform().Children())
        if (!child->gameObject().IsDestroyed()) CloneTree(rt, child->gameObject(), &o->transform(), scene, remap, made);
    return o;
}

}  // namespace

// A null `position` or `rotation` keeps the original's world value. The copy is a root of the
// active scene, wherever the original sits, so a template in the inert prefab scene gives a live
// object.
GameObject* Runtime::Instantiate(const GameObject& original, const Vec3* position, const Quat* rotation) {
    if (original.IsDestroyed()) return nullptr;
    // Declared first, so it is released last: hooks run after the references and the pose are set.
    ActivationBatch batch(*this);
    RemapContext remap;
    std::vector<std::pair<Component*, const TypeInfo*>> made;
    Scene* scene = activeScene_ ? activeScene_ : SurvivorScene();
    GameObject* root = CloneTree(*this, original, nullptr, scene, remap, made);
    // References inside the template now point at the copies.
    for (auto& [c, type] : made) {
        void* addr = type->componentAddress(c);
        for (const auto& f : type->fields) f.remap(addr, remap);
    }
    root->transform().SetPosition(position ? *position : original.transform().Position());
    root->transform().SetRotation(rotation ? *rotation : original.transform().Rotation());
    // Only a root's local angles equal its world rotation; under a parent they would undo the line
    // above.
    if (!rotation && !original.transform().Parent()) root->transform().SetLocalEulerAngles(original.transform().LocalEulerAngles());
    // The copy has no parent to scale it: a local scale of 3 under a parent scaled by 2 becomes 6.
    root->transform().SetLocalScale(original.transform().LossyScale());
    return root;
}

void Runtime::MoveToScene(GameObject* obj, Scene* scene) {
    if (!obj || obj->transform_.parent_ || obj->scene_ == scene) return;
    obj->DetachFromParentOrScene();
    obj->SetSceneOfSubtree(scene);
    scene->roots_.push_back(obj);
    // Hooks run only if the move changes the active state, as between an inert scene and a live
    // one.
    UpdateActiveInHierarchy(*obj, true);
}

// Made on first use. Being inert, it keeps templates from ever becoming active, so their hooks
// don't run.
Scene* Runtime::PrefabScene() {
    for (auto& s : scenes_)
        if (s->inert_ && s->name_ == "(prefabs)") return s.get();
    auto s = std::make_unique<Scene>();
    s->name_ = "(prefabs)";
    s->inert_ = true;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

GameObject* Runtime::LoadPrefab(const std::string& relPath, LoadErrors& errors, const std::string& where) {
    std::string msg;
    const std::string norm = AssetStore::NormalizeContentPath(relPath, &msg);
    if (norm.empty()) {
        errors.AddAt(where, msg);
        return nullptr;
    }
    // An entry is either a finished root or null while its file is loading. If A contains B and B
    // contains A, the inner request for A finds null and reports the cycle.
    if (auto it = prefabs_.find(norm); it != prefabs_.end()) {
        if (!it->second) errors.AddAt(where, "the prefab \"" + norm + "\" uses itself");
        return it->second;
    }
    // Recorded before the file is looked for, so ContentFilesInUse lists a missing prefab too.
    prefabsNamed_.insert(norm);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(config_.contentDir) / norm, ec)) {
        // Named at the place that uses it: the prefab file itself has no place to point at.
        errors.AddAt(where, "no prefab file \"" + norm + "\" in the content folder");
        return nullptr;
    }
    auto parsed = ContentFiles::ParseFile(config_.contentDir, norm, errors);
    if (!parsed) return nullptr;
    prefabs_[norm] = nullptr;  // marks the load in progress, to catch a prefab that uses itself
    ActivationBatch batch(*this);
    GameObject* root = SceneLoader::InstantiatePrefabFile(*this, *parsed, norm, *PrefabScene(), errors);
    if (!root) {
        // A null left here would make the next request report a cycle instead of trying the file
        // again.
        prefabs_.erase(norm);
        return nullptr;
    }
    prefabs_[norm] = root;
    // ReleaseRetiredContent keeps a retired template whose serial is not above the highest pin of
    // a living survivor.
    prefabSerials_[root] = assets_.NextSerial();
    return root;
}

// Checks a scene by really building it in a temporary inert scene, which collects the errors
// without running activation hooks. Prefabs it loads stay in `prefabs_` afterwards.
void Runtime::ValidateScene(const nlohmann::json& scene, const std::string& relPath, LoadErrors& errors) {
    auto s = std::make_unique<Scene>();
    s->name_ = "(validation)";
    s->inert_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    {
        ActivationBatch batch(*this);
        SceneLoader::Instantiate(*this, scene, relPath, *raw, errors);
    }
    UnloadScene(*raw);
}

}  // namespace engine
