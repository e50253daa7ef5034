/*
 * Pushes the described fields into DebugUtils through static calls, so code that logs needs no
 * reference to this component; colours not authored stay at DebugUtils' defaults.
 */
#include "tools/managers/log_manager.h"

namespace tools::managers {

void LogManager::OnAwake() {
    Singleton::OnAwake();
    using helpers::DebugUtils;
    DebugUtils::UpdateLogStatus(_isLogEnabled);
    DebugUtils::UpdateWarningStatus(_isWarningEnabled);
    DebugUtils::UpdateErrorStatus(_isErrorEnabled);
    DebugUtils::UpdateLogColor(_logColor);
    DebugUtils::UpdateWarningColor(_warningColor);
    DebugUtils::UpdateErrorColor(_errorColor);
}

TUNERUN_COMPONENT(LogManager, "LogManager");

}  // namespace tools::managers
