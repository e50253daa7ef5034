/*
 * Keeps an object's parent link, its scene's list of roots and its scene pointer in step, and
 * passes activity changes and new components to the host, which runs the hooks.
 * Transform::SetParent drives the private steps: detach, attach as a root if there is no new
 * parent, then OnParentChanged for the subtree.
 */
#include "engine/object/game_object.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/trace/trace.h"

namespace engine {

GameObject::GameObject(Runtime* runtime, ObjectHost* host, std::string name)
    : runtime_(runtime), host_(host), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::string p = name_;
    // Each ancestor goes in front: "Gun" under "Player" in scene "Level" grows to "Player/Gun",
    // then "Level/Player/Gun".
    for (const GameObject* o = ParentObject(); o; o = o->ParentObject()) p = o->name_ + "/" + p;
    if (scene_) p = scene_->Name() + "/" + p;
    return p;
}

void GameObject::SetActive(bool on) {
    if (destroyed_ || activeSelf_ == on) return;
    activeSelf_ = on;
    if (TraceSink* t = TraceSink::Current(); t && scene_ && !scene_->IsInert()) t->Active(Path(), on);
    const GameObject* parent = ParentObject();
    // A root counts as having an active parent, so its own flag alone decides.
    host_->UpdateActiveInHierarchy(*this, parent ? parent->activeInHierarchy_ : true);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before registration, which may run OnCreated at once.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    host_->RegisterComponent(raw);
}

Component* GameObject::AttachTypedComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->type_ = &type;
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void GameObject::DetachFromParentOrScene() {
    if (Transform* p = transform_.parent_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), &transform_), ch.end());
        transform_.parent_ = nullptr;
    } else if (scene_) {
        // scene_ stays set, so AttachAsRoot puts a child leaving its parent into the same scene.
        auto& roots = scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
}

void GameObject::SetSceneOfSubtree(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_.children_) c->gameObject().SetSceneOfSubtree(scene);
}

void GameObject::AttachAsRoot() {
    if (!scene_) scene_ = host_->ActiveScene();
    if (scene_) scene_->roots_.push_back(this);
}

void GameObject::OnParentChanged() {
    SetSceneOfSubtree(transform_.parent_ ? transform_.parent_->gameObject().scene_ : scene_);
    const GameObject* parent = ParentObject();
    host_->UpdateActiveInHierarchy(*this, parent ? parent->activeInHierarchy_ : true);
}

}  // namespace engine
