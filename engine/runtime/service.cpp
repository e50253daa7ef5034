/*
 * Function-local statics are built on first use, so registrars can run in any order.
 */
#include "engine/runtime/service.h"

namespace engine {

std::vector<ServiceRegistration>& ServiceRegistry::All() {
    static std::vector<ServiceRegistration> all;
    return all;
}

int ServiceRegistry::Next() {
    static int next = 0;
    return next++;
}

}  // namespace engine
