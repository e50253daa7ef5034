// The base of every game and engine component, and its hooks.
//
// The runtime calls the hooks at fixed moments (see Runtime for the frame order):
//   OnCreated       the first time the object is active in the hierarchy (at scene load for
//                   objects that start active; at their first activation otherwise)
//   OnEnabled       right after OnCreated, and whenever the object becomes active again
//   OnStart         once, before the first OnUpdate
//   OnUpdate        every frame, in creation order
//   OnLateUpdate    every frame after routines and tweens (cameras follow here)
//   OnTriggerEntered when a trigger volume of this object begins to overlap another collider
//   OnDisabled      when the object (or an ancestor) is switched off, and before destruction
//   OnDestroyed     when the object is destroyed, only if OnCreated ran
#pragma once

#include <string>

#include "engine/object/object.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Runtime& runtime() const;

    // A component's own switch. Switching it runs OnEnabled/OnDisabled at once when the
    // object is active in the hierarchy.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    // The registered type of this component (for data files and bindings); null for
    // components made in code that were never registered.
    const TypeInfo* Type() const { return type_; }

    bool WasCreated() const { return created_; }

protected:
    // Components that never need OnUpdate/OnLateUpdate (renderers, colliders, UI elements) call
    // this in their constructor, so the per-frame loops do not visit them. A component that has
    // neither hook of its own is also dropped from the loops once both have run on it (the
    // empty hooks below tell the runtime), so a level of ten thousand pickups whose components
    // only answer contacts costs its frames nothing.
    void SkipFrameUpdates() { updates_ = false; }

    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { emptyUpdate_ = true; }
    virtual void OnLateUpdate() { emptyLateUpdate_ = true; }
    virtual void OnTriggerEntered(Collider& other) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

private:
    friend class Runtime;
    friend class GameObject;
    friend class PhysicsService;  // calls OnTriggerEntered

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t creationOrder_ = 0;
    int64_t updateSlot_ = -1;  // place in the runtime's update list, -1 when not on it
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnabled ran and OnDisabled has not since
    bool updates_ = true;
    bool emptyUpdate_ = false, emptyLateUpdate_ = false;  // the hooks ran and were Component's own
};

}  // namespace engine
