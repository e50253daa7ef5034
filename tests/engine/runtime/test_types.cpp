// Registration of the loader and copy tests' types (see test_types.h).
#include "test_types.h"

namespace datatests {

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

TUNERUN_COMPONENT(Holder, "Holder");
TUNERUN_COMPONENT(Other, "Other");
TUNERUN_DATA_ASSET(TestSO, "TestSO");
TUNERUN_DATA_ASSET(OtherSO, "OtherSO");

}  // namespace datatests
