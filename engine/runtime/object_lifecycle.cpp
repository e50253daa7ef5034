// Objects and components from creation to removal: registering a component, the activation
// hooks (held back while a batch is open), destruction (marked at once, removed at the end of
// the frame), and finding objects by path or name.
#include <algorithm>

#include "engine/runtime/runtime.h"

namespace engine {

GameObject* Runtime::CreateObject(const std::string& name, Scene* scene) {
    auto obj = std::make_unique<GameObject>(this, this, name);
    GameObject* raw = obj.get();
    raw->objectSlot_ = int64_t(objects_.size());
    objects_.push_back(std::move(obj));
    raw->scene_ = scene ? scene : activeScene_;
    if (!raw->scene_) raw->scene_ = SurvivorScene();
    if (raw->scene_->survivors_) PinLoadedContent(*raw);
    raw->scene_->roots_.push_back(raw);
    UpdateActiveInHierarchy(*raw, true);
    return raw;
}

void Runtime::RegisterComponent(Component* c) {
    c->creationOrder_ = nextCreationOrder_++;
    if (c->updates_) {
        c->updateSlot_ = int64_t(updatables_.size());
        updatables_.push_back(c);
    }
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
        ForgetDestroyedObjects(lists.all);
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
        DropFromUpdates(*c);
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
void Runtime::ForgetDestroyedObjects(std::vector<GameObject*>& all) {
    // Each knows its place in the lists: taking a pickup out of a level of thousands costs what
    // it costs in a level of ten.
    for (GameObject* o : all)
        for (auto& c : o->components_) DropFromUpdates(*c);
    std::sort(all.begin(), all.end());
    for (auto& q : startQueue_)
        if (q && std::binary_search(all.begin(), all.end(), &q->gameObject())) q = nullptr;
    // Objects made while activations were held (by hooks of a scene that unloads during a
    // load) may go before the hold ends.
    heldActivations_.erase(std::remove_if(heldActivations_.begin(), heldActivations_.end(),
                                          [&](GameObject* o) { return std::binary_search(all.begin(), all.end(), o); }),
                           heldActivations_.end());
    for (GameObject* o : all) {
        const size_t slot = size_t(o->objectSlot_);
        if (slot < objects_.size() && objects_[slot].get() == o) {
            objects_[slot].reset();
            ++objectHoles_;
        }
    }
}

void Runtime::ResumeFrameUpdates(Component& c) {
    if (c.updateSlot_ >= 0 || !c.updates_ || !c.IsAlive()) return;
    if (c.emptyUpdate_ && c.emptyLateUpdate_) return;  // nothing to run, ever
    c.updateSlot_ = int64_t(updatables_.size());
    updatables_.push_back(&c);
}

void Runtime::DropFromUpdates(Component& c) {
    if (c.updateSlot_ < 0) return;
    updatables_[size_t(c.updateSlot_)] = nullptr;
    c.updateSlot_ = -1;
    ++updateHoles_;
}

namespace {
// Closes up a list once an eighth of its places are empty: each removal then costs a constant
// share of one pass, and the list never holds much more than what is in it. Places are kept in
// order, and each element is told its new one.
template <class T, class Place>
void CloseUp(std::vector<T>& list, size_t& holes, Place&& place) {
    if (holes == 0 || holes * 8 < list.size()) return;
    size_t n = 0;
    for (auto& e : list) {
        if (!e) continue;
        place(*e, n);
        if (&list[n] != &e) list[n] = std::move(e);
        ++n;
    }
    list.resize(n);
    holes = 0;
}
}  // namespace

void Runtime::CloseUpUpdateLists() {
    CloseUp(updatables_, updateHoles_, [](Component& c, size_t at) { c.updateSlot_ = int64_t(at); });
    CloseUp(objects_, objectHoles_, [](GameObject& o, size_t at) { o.objectSlot_ = int64_t(at); });
}

void Runtime::KeepAcrossSceneLoads(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    if (obj->transform_.parent_) obj->transform_.SetParent(nullptr, Reparent::KeepWorld);
    MoveToScene(obj, SurvivorScene());
    PinLoadedContent(*obj);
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
