#include "engine/platform/keep_loaded_libraries.h"

#if defined(__SANITIZE_ADDRESS__)
#define TUNERUN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUNERUN_LEAK_CHECKED 1
#endif
#endif
#ifdef TUNERUN_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace engine::platform {

// LeakSanitizer looks at what is left when the process ends. The GL driver and EGL's vendor
// libraries keep allocations for the life of their library, and SDL (with the last window) or
// eglTerminate unloads them: their blocks would then come from no library at all, which no
// suppression can name. Builds under the sanitizers keep every library loaded by the time the
// context is made.
void KeepLoadedLibrariesForLeakCheck() {
#ifdef TUNERUN_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Outside the iteration, which holds the loader's lock.
    for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace engine::platform
