/*
 * Turns a failed liveness test into one logged error, worded by whether a live holder was passed.
 * Nothing is remembered between calls, so a reference tested every frame is reported every frame
 * it is missing.
 */
#include "tools/extensions/component_extensions.h"

#include "tools/helpers/debug_utils.h"

namespace tools::extensions {

bool ComponentExtensions::IsNotNull(const engine::Object* component, std::string_view refComponentName,
                                    const engine::GameObject* refTransform) {
    if (engine::IsLive(component)) return true;
    if (engine::IsLive(refTransform)) {
        helpers::DebugUtils::LogError("No reference of " + std::string(refComponentName) + " found in " + refTransform->Name() + "!");
    } else {
        helpers::DebugUtils::LogError("No instance of " + std::string(refComponentName) + " found!");
    }
    return false;
}

}  // namespace tools::extensions
