// Objects and components from creation to removal: registering a component, the activation
// hooks (held back while a batch is open), destruction (marked at once, removed at the end of
// the frame), and finding objects by path or name.
#include <algorithm>

#include "engine/runtime/runtime.h"

namespace engine {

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
            ++creationHooksRun_;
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
            ++creationHooksRun_;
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
    // The lists of a round are members kept from frame to frame (swapped, so a hook's Destroy
    // fills the other one), so that taking a gate or a pickup out of the level allocates nothing
    // once a few have gone. A removal started by a hook of this one (a scene unloaded from a
    // destroy hook) works on lists of its own.
    if (removingNow_) {
        Removing own;
        RemoveDestroyed(own);
        return;
    }
    removingNow_ = true;
    RemoveDestroyed(removing_);
    removingNow_ = false;
}

void Runtime::RemoveDestroyed(Removing& lists) {
    // The hooks that run here may destroy more; the next round takes those.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !pendingComponentRemovals_.empty()); ++round) {
        lists.queue.clear();
        lists.queue.swap(destroyQueue_);
        lists.removals.clear();
        lists.removals.swap(pendingComponentRemovals_);

        RemoveSingleComponents(lists.removals);
        DestroyedRoots(lists.queue, lists.roots);
        lists.all.clear();
        for (GameObject* r : lists.roots) CollectSubtree(*r, lists.all);
        RunDestroyHooks(lists.all);
        for (GameObject* r : lists.roots) r->DetachFromParentOrScene();
        ForgetDestroyedObjects(lists.all, lists.gone);
    }
    CloseUpUpdateLists();
}

// Components destroyed on their own, before whole objects (one on a destroyed object goes with it).
void Runtime::RemoveSingleComponents(const std::vector<Component*>& removals) {
    for (Component* c : removals) {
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
}

// The roots of the destroyed subtrees, each once: an object whose parent is also destroyed goes
// with it.
void Runtime::DestroyedRoots(const std::vector<GameObject*>& queue, std::vector<GameObject*>& roots) {
    roots.clear();
    for (GameObject* o : queue)
        if (o && !(o->transform_.parent_ && o->transform_.parent_->gameObject().destroyed_)) roots.push_back(o);
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
}

// OnDisabled of every component of the dying objects, then OnDestroyed of those created.
void Runtime::RunDestroyHooks(const std::vector<GameObject*>& all) {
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
}

// Takes the dead objects and their components out of every list, and frees them. Sorts `all`.
void Runtime::ForgetDestroyedObjects(std::vector<GameObject*>& all, std::vector<const Component*>& gone) {
    // One pass over the lists, not one per removed component: a scene unload removes
    // thousands at once.
    gone.clear();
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

void Runtime::CloseUpUpdateLists() {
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

}  // namespace engine
