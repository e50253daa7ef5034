// A scene object: name, tag, layer, its own active flag, a transform and its components.
//
// Objects are owned by the runtime and belong to a scene (or to the scene of objects that
// survive loads). Component lookups walk the object, its ancestors or its descendants and
// match by C++ type, so an interface finds every component that implements it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/object_host.h"
#include "engine/object/transform.h"

namespace engine {

class Scene;
class Runtime;

// Whether a search of an object and its children also looks into switched-off objects.
enum class Inactive { Skip, Include };

class GameObject final : public Object {
public:
    // `host` is the runtime itself, seen through what objects ask of it.
    GameObject(Runtime* runtime, ObjectHost* host, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int Layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs OnDisabled/OnEnabled (and OnCreated on a first activation) at once, on this object
    // and its children, and writes an `active` trace line when the own flag changes.
    void SetActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    Runtime& runtime() const { return *runtime_; }
    // "Scene/Root/Child", as the trace names objects.
    std::string Path() const;
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // For the data loader (AddComponentOfType in engine/data/type_info.h): a component made by
    // its registered type's factory, which it keeps as its Type().
    Component* AttachTypedComponent(std::unique_ptr<Component> c, const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    // This object, then its parent, its parent's parent, and so on.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->ParentObject())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // This object, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        if (inactive == Inactive::Skip && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(inactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const {
        if (inactive == Inactive::Skip && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* c : transform_.Children()) c->gameObject().GetComponentsInChildren<T>(out, inactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    GameObject* ParentObject() const { return transform_.Parent() ? &transform_.Parent()->gameObject() : nullptr; }

private:
    void AttachComponent(std::unique_ptr<Component> c);

    // Transform's re-parenting keeps the scene's list of roots right through these.
    void DetachFromParentOrScene();
    void AttachAsRoot();
    void OnParentChanged();
    // Points this object and its descendants at `scene`.
    void SetSceneOfSubtree(Scene* scene);

    friend class Transform;
    friend class Runtime;
    friend class Component;  // reaches the host

    Runtime* runtime_;
    ObjectHost* host_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool activationHeld_ = false;
    int64_t objectSlot_ = -1;  // place in the runtime's list of objects
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
