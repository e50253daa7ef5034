/* Preloaded into the sanitizer build's test runs (scripts/sanitizer-env.sh): dlclose leaves every
 * library loaded. The GL driver is loaded with dlopen and closed again before the process ends, so
 * LeakSanitizer, which looks for leaks at the very end, would meet its allocations in an
 * "<unknown module>" and could not tell them from the game's; kept loaded, they are named by
 * library and scripts/lsan.supp can suppress exactly them. */
#include <stddef.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
