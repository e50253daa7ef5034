#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/data/content_files.h"
#include "engine/data/type_info.h"
#include "engine/runtime/scene_loader.h"
#include "engine/trace/trace.h"

namespace engine {

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), rng_(config_.seed) {
    current_ = this;
    assets_.SetContentDir(config_.contentDir);
    settings_.onSet = [](const std::string& key, int value) {
        if (TraceSink* t = TraceSink::Current()) t->Set(key, value);
    };
    settings_.onWriteError = [this](const std::string& msg) { Log("error", msg); };
    for (const auto& reg : ServiceRegistry::All()) {
        if (services_.size() <= size_t(reg.id)) services_.resize(size_t(reg.id) + 1);
        services_[size_t(reg.id)] = reg.make();
        services_[size_t(reg.id)]->runtime_ = this;
    }
}

Runtime::~Runtime() {
    // Scenes end with the run: every object is destroyed with its hooks, as at an unload.
    for (auto& o : objects_) {
        if (o->transform_.parent_ || o->destroyed_) continue;
        MarkDestroyed(*o);
        destroyQueue_.push_back(o.get());
    }
    RemoveDestroyed();
    objects_.clear();
    services_.clear();
    if (current_ == this) current_ = nullptr;
}

int Runtime::RandomRange(int lo, int hi) {
    if (hi <= lo) return lo;
    // Scaled by hand rather than with std::uniform_int_distribution, whose results differ
    // between standard libraries: the native and web builds draw the same numbers.
    const uint64_t range = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t((uint64_t(rng_()) * range) >> 32));
}

float Runtime::RandomValue() {
    // Not std::uniform_real_distribution: its results differ between standard libraries, and the
    // web build must give the same numbers.
    return float(rng_() >> 8) / float(1u << 24);
}

void Runtime::Log(const char* level, const std::string& message) {
    if (TraceSink* t = TraceSink::Current()) t->Log(level, message);
    std::fprintf(stderr, "[%s] %s\n", level, message.c_str());
}

// --- objects ---

GameObject* Runtime::CreateObject(const std::string& name, Scene* scene) {
    auto obj = std::make_unique<GameObject>(this, this, name);
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    raw->scene_ = scene ? scene : activeScene_;
    if (!raw->scene_) raw->scene_ = SurvivorScene();
    raw->scene_->roots_.push_back(raw);
    UpdateActiveInHierarchy(*raw, true);
    return raw;
}

Scene* Runtime::SurvivorScene() {
    for (auto& s : scenes_)
        if (s->survivors_) return s.get();
    auto s = std::make_unique<Scene>();
    s->name_ = "DontDestroyOnLoad";
    s->survivors_ = true;
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

void Runtime::RegisterComponent(Component* c) {
    c->creationOrder_ = nextCreationOrder_++;
    components_.push_back(c);
    if (c->updates_) updatables_.push_back(c);
    GameObject& o = *c->owner_;
    if (o.activeInHierarchy_ && !o.destroyed_) {
        if (activationHold_ > 0) {
            HoldActivation(o);
        } else {
            c->created_ = true;
            c->OnCreated();
            if (c->IsAlive() && c->enabled_ && o.activeInHierarchy_ && !o.destroyed_) EnableComponent(*c);
        }
    }
}

void Runtime::EnableComponent(Component& c) {
    if (c.enabledCalled_ || !c.IsAlive()) return;
    c.enabledCalled_ = true;
    c.OnEnabled();
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Runtime::DisableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisabled();
    for (auto& s : services_)
        if (s) s->OnComponentDisabled(c);
}

void Runtime::RunActivation(GameObject& obj) {
    // Components added by a hook of this loop are activated by AddComponent itself.
    const size_t n = obj.components_.size();
    for (size_t i = 0; i < n && i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (obj.destroyed_ || !obj.activeInHierarchy_) return;
        if (!c.IsAlive()) continue;
        if (!c.created_) {
            c.created_ = true;
            c.OnCreated();
        }
        if (c.IsAlive() && c.enabled_ && obj.activeInHierarchy_ && !obj.destroyed_) EnableComponent(c);
    }
    if (!obj.destroyed_ && obj.activeInHierarchy_)
        for (auto& s : services_)
            if (s) s->OnObjectActivated(obj);
}

void Runtime::RunDeactivation(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.IsAlive()) DisableComponent(c);
    }
    for (auto& s : services_)
        if (s) s->OnObjectDeactivated(obj);
}

void Runtime::UpdateActiveInHierarchy(GameObject& obj, bool parentActive) {
    const bool now = parentActive && obj.activeSelf_ && !obj.destroyed_ && obj.scene_ && !obj.scene_->inert_;
    if (now == obj.activeInHierarchy_) return;
    obj.activeInHierarchy_ = now;
    if (now) {
        if (activationHold_ > 0) {
            HoldActivation(obj);
        } else {
            RunActivation(obj);
        }
    } else {
        RunDeactivation(obj);
    }
    // Children follow; a hook above may have switched this object again, so read it afresh.
    // A child's hook may also move that child away (a persistent singleton becoming a root):
    // then the next child sits at its index and is visited there. Visiting one twice is harmless.
    const auto& children = obj.transform_.children_;
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i];
        UpdateActiveInHierarchy(child->gameObject(), obj.activeInHierarchy_);
        if (i < children.size() && children[i] != child) --i;  // wraps to the start when i is 0
    }
}

void Runtime::HoldActivation(GameObject& obj) {
    if (obj.activationHeld_) return;
    obj.activationHeld_ = true;
    heldActivations_.push_back(&obj);
}

void Runtime::ReleaseActivations() {
    if (--activationHold_ > 0) return;
    // Objects were queued parent first, in file order: their hooks run in that order.
    std::vector<GameObject*> held;
    held.swap(heldActivations_);
    for (GameObject* o : held) o->activationHeld_ = false;
    for (GameObject* o : held) {
        if (!o->IsAlive() || o->destroyed_ || !o->activeInHierarchy_) continue;
        RunActivation(*o);
    }
}

void Runtime::MarkDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    obj.MarkDead();
    for (auto& c : obj.components_) c->MarkDead();
    for (auto& s : services_)
        if (s) s->OnObjectDestroyed(obj);
    for (Transform* c : obj.transform_.children_) MarkDestroyed(c->gameObject());
}

void Runtime::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    MarkDestroyed(*obj);
    destroyQueue_.push_back(obj);
}

void Runtime::Destroy(Component* c) {
    if (!c || !c->IsAlive()) return;
    c->MarkDead();
    // The component's hooks run and its memory goes at the removal step; until then it is
    // absent for every lookup.
    pendingComponentRemovals_.push_back(c);
}

namespace {
void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().Children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

void Runtime::RemoveDestroyed() {
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !pendingComponentRemovals_.empty()); ++round) {
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        std::vector<Component*> compRemovals;
        compRemovals.swap(pendingComponentRemovals_);

        // Single components first.
        for (Component* c : compRemovals) {
            GameObject& o = *c->owner_;
            if (o.destroyed_) continue;  // goes with its object
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisabled();
            }
            if (c->created_) c->OnDestroyed();
            for (auto& slot : components_)
                if (slot == c) slot = nullptr;
            for (auto& slot : updatables_)
                if (slot == c) slot = nullptr;
            listsHaveHoles_ = true;
            for (auto& q : startQueue_)
                if (q == c) q = nullptr;
            auto& list = o.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }

        // Roots of destroyed subtrees: an object whose parent is also destroyed goes with it.
        std::vector<GameObject*> roots;
        for (GameObject* o : queue)
            if (o && !(o->transform_.parent_ && o->transform_.parent_->gameObject().destroyed_)) roots.push_back(o);
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());

        std::vector<GameObject*> all;
        for (GameObject* r : roots) CollectSubtree(*r, all);
        // By index: a hook may add a component to its dying object (it runs no hooks and goes
        // with the object), which can move the list.
        for (GameObject* o : all) {
            for (size_t k = 0; k < o->components_.size(); ++k) {
                Component& c = *o->components_[k];
                if (c.enabledCalled_) {
                    c.enabledCalled_ = false;
                    c.OnDisabled();
                }
            }
            for (size_t k = 0; k < o->components_.size(); ++k)
                if (o->components_[k]->created_) o->components_[k]->OnDestroyed();
        }
        for (GameObject* r : roots) r->DetachFromParentOrScene();
        // One pass over the lists, not one per removed component: a scene unload removes
        // thousands at once.
        std::vector<const Component*> gone;
        for (GameObject* o : all)
            for (auto& c : o->components_) gone.push_back(c.get());
        std::sort(gone.begin(), gone.end());
        if (!gone.empty()) {
            for (auto* list : {&components_, &updatables_})
                for (auto& slot : *list)
                    if (slot && std::binary_search(gone.begin(), gone.end(), slot)) slot = nullptr;
            listsHaveHoles_ = true;
        }
        std::sort(all.begin(), all.end());
        for (auto& q : startQueue_)
            if (q && std::binary_search(all.begin(), all.end(), &q->gameObject())) q = nullptr;
        // Objects made while activations were held (by hooks of a scene that unloads during a
        // load) may go before the hold ends.
        heldActivations_.erase(std::remove_if(heldActivations_.begin(), heldActivations_.end(),
                                              [&](GameObject* o) { return std::binary_search(all.begin(), all.end(), o); }),
                               heldActivations_.end());
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<GameObject>& p) {
                                          return std::binary_search(all.begin(), all.end(), p.get());
                                      }),
                       objects_.end());
    }
    // Most frames remove nothing: the lists are only closed up when a slot was emptied, rather
    // than read through every frame.
    if (!listsHaveHoles_) return;
    listsHaveHoles_ = false;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    updatables_.erase(std::remove(updatables_.begin(), updatables_.end(), nullptr), updatables_.end());
}

void Runtime::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    if (obj->transform_.parent_) obj->transform_.SetParent(nullptr, true);
    MoveToScene(obj, SurvivorScene());
}

GameObject* Runtime::FindObject(const std::string& pathOrName) const {
    const size_t slash = pathOrName.find('/');
    for (const auto& s : scenes_) {
        if (s->inert_) continue;
        if (slash != std::string::npos) {
            if (pathOrName.compare(0, slash, s->name_) != 0) continue;
            const std::string rest = pathOrName.substr(slash + 1);
            const size_t s2 = rest.find('/');
            const std::string rootName = rest.substr(0, s2);
            for (GameObject* r : s->roots_) {
                if (r->destroyed_ || r->name_ != rootName) continue;
                if (s2 == std::string::npos) return r;
                if (Transform* t = r->transform_.Find(rest.substr(s2 + 1))) return &t->gameObject();
            }
        } else {
            // Depth-first, scene by scene, in hierarchy order.
            std::vector<GameObject*> stack(s->roots_.rbegin(), s->roots_.rend());
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                if (o->destroyed_) continue;
                if (o->name_ == pathOrName) return o;
                const auto& ch = o->transform_.children_;
                for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
            }
        }
    }
    return nullptr;
}

// --- the frame ---

void Runtime::RunStartHooks() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->OnStart();
    }
    startQueue_.clear();
}

void Runtime::RunUpdates(bool late) {
    // Components made during this loop update from the next frame on.
    const size_t n = updatables_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updatables_[i];
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        if (late) {
            c->OnLateUpdate();
        } else {
            c->OnUpdate();
        }
    }
}

void Runtime::StepServices(FrameStage stage) {
    for (auto& s : services_)
        if (s) s->Step(stage);
}

void Runtime::Frame(float unscaledDelta, double unscaledTimeAtStart) {
    current_ = this;
    if (!firstFrame_) {
        time_.unscaledTime += double(time_.unscaledDeltaTime);
        time_.time += double(time_.deltaTime);
        ++time_.frameCount;
    }
    if (unscaledTimeAtStart >= 0) time_.unscaledTime = unscaledTimeAtStart;
    firstFrame_ = false;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.smoothDeltaTime = time_.frameCount == 0 ? time_.deltaTime
                                                  : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    if (TraceSink* t = TraceSink::Current()) t->SetClock(time_.frameCount, time_.unscaledTime);

    ApplyPendingLoads();
    input_.BeginFrame(unscaledDelta);
    RunStartHooks();
    StepServices(FrameStage::Triggers);
    RunUpdates(false);
    StepServices(FrameStage::Routines);
    StepServices(FrameStage::Tweens);
    RunUpdates(true);
    StepServices(FrameStage::Late);
    RemoveDestroyed();
    if (config_.rendering) StepServices(FrameStage::Render);
}

// --- scenes ---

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
            for (const auto& e : errors) {
                Log("error", e);
                fatalErrors_.push_back(e);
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
        for (GameObject* r : std::vector<GameObject*>(scene.roots_)) DontDestroyOnLoad(r);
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
    }
    if (TraceSink* t = TraceSink::Current()) t->Loaded(buildIndex);
    ReleaseActivations();
    return true;
}

}  // namespace engine
