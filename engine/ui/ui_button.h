// A screen button: a tap on it calls an operation of a component, bound in the data file by
// the target object's path, the component's type name and the operation's name:
//
//   {"type": "UIButton", "_target": "Overlay/StartPanel", "_component": "LevelStartPanel",
//    "_operation": "LevelStart"}
//
// The operation is one the component's type registered (t.Operation in its Describe). A binding
// that names an unknown type, an operation the type lacks, or a target without that component
// is a load error at the field. A tap is a press and a release over the same button: a finger
// that slides off before it lifts taps nothing. The canvas's UIService decides which button the
// pointer is over; a button that is not interactable still takes the pointer and does nothing.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {

class UIButton : public Component {
public:
    UIButton() { SkipFrameUpdates(); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    const std::string& ComponentName() const { return _component; }
    const std::string& OperationName() const { return _operation; }
    // Binds in code. False (and the binding unchanged) when the type, the operation or the
    // component on the target is missing; `why` then says which.
    bool Bind(GameObject* target, const std::string& componentType, const std::string& operation,
              std::string* why = nullptr);

    // Calls the bound operation, as a tap does. A target destroyed since loading is logged.
    void Tap();

    static void Describe(TypeBuilder<UIButton>& t) {
        t.Field("_target", &UIButton::_target)
            .Field("_component", &UIButton::_component)
            .Field("_operation", &UIButton::_operation)
            .Field("_interactable", &UIButton::_interactable)
            .Check(&UIButton::CheckLoaded);
    }

private:
    void CheckLoaded(const LoadContext& ctx, const std::string& where) const;

    Ref<GameObject> _target;
    std::string _component;
    std::string _operation;
    bool _interactable = true;
};

}  // namespace engine
