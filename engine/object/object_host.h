// What objects and components ask of whoever owns them (the runtime): taking in a new
// component, running the enable and disable hooks, following a change of the active flag, and
// the scene a new root object joins. Objects reach their owner only through this, so
// engine/object needs nothing of engine/runtime.
#pragma once

namespace engine {

class Component;
class GameObject;
class Scene;

class ObjectHost {
public:
    // The scene that was last loaded in single mode (new root objects join it).
    virtual Scene* ActiveScene() const = 0;

protected:
    ~ObjectHost() = default;

private:
    friend class GameObject;
    friend class Component;

    // Gives the component its creation order and, on an active object, runs its OnCreated and
    // OnEnabled (or holds them back while an activation batch is open).
    virtual void RegisterComponent(Component* c) = 0;
    virtual void EnableComponent(Component& c) = 0;
    virtual void DisableComponent(Component& c) = 0;
    // Runs the hooks of the object and its children whose activity in the hierarchy changed.
    virtual void UpdateActiveInHierarchy(GameObject& obj, bool parentActive) = 0;
};

}  // namespace engine
