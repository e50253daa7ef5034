// Display names of singleton types for the duplicate warning.
#include "tools/helpers/singleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tools::helpers {

namespace {

// Drops every namespace qualifier, also those inside template arguments:
// "tools::helpers::GenericObjectPool<game::CashVfx>" -> "GenericObjectPool<CashVfx>".
std::string StripQualifiers(const std::string& name) {
    std::string out;
    const std::string anon = "(anonymous namespace)::";
    for (size_t i = 0; i < name.size();) {
        // Tested before the plain "::" case, because the space inside this marker would stop the
        // backward trim and leave "(anonymous " in the name.
        if (name.compare(i, anon.size(), anon) == 0) {
            i += anon.size();
            continue;
        }
        if (name.compare(i, 2, "::") == 0) {
            // Trims back to the nearest delimiter: with "Pool<game" collected, "::" removes "game"
            // and keeps "Pool<".
            while (!out.empty() && out.back() != '<' && out.back() != ',' && out.back() != ' ' && out.back() != '(')
                out.pop_back();
            i += 2;
            continue;
        }
        out += name[i++];
    }
    return out;
}

}  // namespace

std::string TypeDisplayName(const std::type_info& type) {
    if (const engine::TypeInfo* info = engine::TypeRegistry::FindByTypeId(type)) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used instead.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc; the name is already copied, and freeing null
    // does nothing.
    std::free(demangled);
    return StripQualifiers(name);
}

}  // namespace tools::helpers
