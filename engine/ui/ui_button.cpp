// Button bindings: checked when a file loads, called when tapped.
#include "engine/ui/ui_button.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Components added in code carry no type; their class's registration stands in for it.
const TypeInfo* TypeOf(const Component& c) { return c.Type() ? c.Type() : TypeRegistry::FindByTypeId(typeid(c)); }

// Returns the first live component whose registered name equals `typeName` exactly; a type derived
// from it does not match. Components without type information are passed over.
Component* FindOfType(const GameObject& o, const std::string& typeName) {
    for (auto& c : o.Components())
        if (const TypeInfo* t = TypeOf(*c); c->IsAlive() && t && t->name == typeName) return c.get();
    return nullptr;
}

// What is wrong with a binding, and which field it is about; empty when it holds.
struct Problem {
    const char* field = nullptr;
    std::string message;
};

// Reports only the first problem found. The order matters: the type must be known before its
// operations can be searched, and the target is searched for the component last.
Problem CheckBinding(const GameObject* target, const std::string& type, const std::string& operation) {
    if (!target) return {"_target", "a button needs the object it acts on"};
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || info->kind != TypeKind::Component) return {"_component", "unknown component type \"" + type + "\""};
    if (!info->operations.count(operation)) {
        std::string known;
        for (auto& [name, fn] : info->operations) known += (known.empty() ? "" : ", ") + name;
        return {"_operation", type + " has no operation \"" + operation + "\"" +
                                  (known.empty() ? " (it has none)" : " (it has " + known + ")")};
    }
    if (!FindOfType(*target, type)) return {"_target", "\"" + target->Name() + "\" has no " + type + " component"};
    return {};
}

}  // namespace

void UIButton::CheckLoaded(const LoadContext& ctx, const std::string& where) const {
    // The field name is appended to `where`, so the error lands on the key at fault, such as
    // "_operation".
    const Problem p = CheckBinding(_target.Raw(), _component, _operation);
    if (p.field) ctx.Error(where + "." + p.field, p.message);
}

bool UIButton::Bind(GameObject* target, const std::string& type, const std::string& operation, std::string* why) {
    const Problem p = CheckBinding(target, type, operation);
    if (p.field) {
        if (why) *why = std::string(p.field) + ": " + p.message;
        return false;
    }
    // Assigned only after the whole check has passed, so a refused binding leaves the earlier one
    // working.
    _target = target;
    _component = type;
    _operation = operation;
    return true;
}

// Looks the component up by name at each tap instead of keeping a pointer, so one destroyed since
// binding is logged and not called. `_interactable` is not read here.
void UIButton::Tap() {
    GameObject* target = _target.Get();
    Component* c = target ? FindOfType(*target, _component) : nullptr;
    if (!c) {
        runtime().Log("error", "UIButton " + gameObject().Path() + ": no live " + _component + " to call " +
                                   _operation + " on");
        return;
    }
    // `TypeOf` cannot be null here, because `FindOfType` returns only components that have a type.
    const TypeInfo& type = *TypeOf(*c);
    auto op = type.operations.find(_operation);
    if (op == type.operations.end()) {
        runtime().Log("error", "UIButton " + gameObject().Path() + ": " + _component + " has no operation \"" +
                                   _operation + "\"");
        return;
    }
    op->second(*c);
}

TUNERUN_COMPONENT(UIButton, "UIButton");

}  // namespace engine
