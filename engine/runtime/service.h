// Runtime services (routines, tweens, triggers, cameras, rendering...) plug into the frame
// through this interface. Each service registers itself from its own file, so adding one
// needs no edit of the runtime; the runtime makes one of each per run, in registration
// order, and reaches them by type.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Runtime;
class GameObject;
class Component;
class Scene;

// The frame stages services take part in, in frame order.
enum class FrameStage { Triggers, Routines, Tweens, Late, Render };

class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    virtual void Step(FrameStage stage) {}
    // The object became active in the hierarchy (after its components' OnEnabled).
    virtual void OnObjectActivated(GameObject& obj) {}
    // The object stopped being active in the hierarchy (after its components' OnDisabled).
    virtual void OnObjectDeactivated(GameObject& obj) {}
    // The object was destroyed (it is already absent for liveness tests).
    virtual void OnObjectDestroyed(GameObject& obj) {}
    virtual void OnComponentDisabled(Component& c) {}

protected:
    Runtime* runtime_ = nullptr;
    friend class Runtime;
};

struct ServiceRegistration {
    int id;
    std::function<std::unique_ptr<RuntimeService>()> make;
};

class ServiceRegistry {
public:
    static std::vector<ServiceRegistration>& All();
    template <class S>
    static int IdOf() {
        static const int id = Next();
        return id;
    }

private:
    static int Next();
};

template <class S>
struct ServiceRegistrar {
    ServiceRegistrar() {
        ServiceRegistry::All().push_back({ServiceRegistry::IdOf<S>(), [] { return std::make_unique<S>(); }});
    }
};

}  // namespace engine

#define TUNERUN_REGISTER_SERVICE(Type) \
    static ::engine::ServiceRegistrar<Type> tunerun_service_registrar_##Type
