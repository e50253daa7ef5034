// The reference check that every component runs before it uses a singleton or an authored
// reference. A missing or destroyed reference is reported at the error level and answered
// with false; the caller then skips the step that needed it, and nothing fails harder.
//
// `refTransform` is the scene object that holds the reference: callers that test one of their
// own authored references pass their own object, callers that test a singleton pass null.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace tools::extensions {

class ComponentExtensions {
public:
    // `component` may be null or destroyed. The name is a view: a check that passes (every
    // frame's case) makes no string of it. Prefer the Ref form for anything kept across
    // frames: a raw pointer to a freed object cannot be tested.
    static bool IsNotNull(const engine::Object* component, std::string_view refComponentName,
                          const engine::GameObject* refTransform);
    static bool IsNotNull(const engine::Object* component, std::string_view refComponentName,
                          const engine::Transform* refTransform) {
        return IsNotNull(component, refComponentName, refTransform ? &refTransform->gameObject() : nullptr);
    }
    static bool IsNotNull(const engine::Object* component, std::string_view refComponentName, std::nullptr_t) {
        return IsNotNull(component, refComponentName, static_cast<const engine::GameObject*>(nullptr));
    }
    template <class T, class Holder>
    static bool IsNotNull(const engine::Ref<T>& component, std::string_view refComponentName, Holder refTransform) {
        return IsNotNull(component.Get(), refComponentName, refTransform);
    }
};

}  // namespace tools::extensions
