// Singleton<T>: the base of one-instance scene components (the managers, the camera switcher,
// the log settings, every object pool).
//
// The first instance of T to be created publishes itself in T's slot; any later instance
// that is created while the published one is still live is a duplicate: it writes a warning
// and takes its whole scene object down with it. With `_dontDestroyOnLoad` the winner's
// object becomes a root object and survives scene loads, so a persistent instance from an
// earlier scene beats the one the next scene brings.
//
// The slot is never cleared. It holds an engine::Ref, so once the instance's object is
// destroyed (with its scene, say) Instance() reads as absent, and the next instance to be
// created takes the slot without a word.
//
// Subclasses put their creation step in OnAwake, which runs on the winner only; the runtime's
// creation hook belongs to this class.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "tools/helpers/debug_utils.h"

namespace tools::helpers {

// The class name of a C++ type as the game's messages show it: its registered type name when
// it has one, otherwise its own name without namespaces ("GenericObjectPool<CashVfx>").
std::string TypeDisplayName(const std::type_info& type);

template <class T>
class Singleton : public engine::Component {
public:
    // The published instance of T, or an absent reference: empty before the first instance is
    // created, and reading as absent once that instance has been destroyed. Callers run the
    // reference check (ComponentExtensions::IsNotNull) on it before use.
    static engine::Ref<T> Instance() { return s_instance; }

    // Registers the authored field of this base; a concrete type's Describe calls it first.
    template <class D>
    static void DescribeBase(engine::TypeBuilder<D>& t) {
        t.Field("_dontDestroyOnLoad", &Singleton::_dontDestroyOnLoad);
    }

protected:
    // The subclass's own creation step; runs only on the instance that won.
    virtual void OnAwake() {}

    void OnCreated() final {
        if (s_instance) {
            DebugUtils::LogWarning("There's more than one instance of " + TypeDisplayName(typeid(T)) + " in the scene!");
            runtime().Destroy(&gameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
        if (_dontDestroyOnLoad) {
            transform().SetParent(nullptr, engine::Reparent::KeepWorld);
            runtime().KeepAcrossSceneLoads(&gameObject());
        }
        OnAwake();
    }

    bool _dontDestroyOnLoad = false;

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace tools::helpers
