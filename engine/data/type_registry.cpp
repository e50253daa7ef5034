/*
 * Keeps one process-wide table of type descriptions, found by data-file name or by C++ type.
 * Registrars call Add and fill in the entry it returns; lookups give null for an unknown key.
 */
#include <map>
#include <typeindex>

#include "engine/data/type_info.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
    // Built on first use, so registrars in other .cpp files can call Add during static
    // initialisation, whatever order the files are initialised in.
    static Registry r;
    return r;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Reg().byName.find(name);
    return it == Reg().byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByTypeId(const std::type_info& ti) {
    auto it = Reg().byType.find(std::type_index(ti));
    return it == Reg().byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Reg().byName) out.push_back(t.get());
    return out;
}

TypeInfo& TypeRegistry::Add(const std::string& name, const std::type_info& ti) {
    auto& slot = Reg().byName[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    Reg().byType[std::type_index(ti)] = slot.get();
    return *slot;
}

}  // namespace engine
