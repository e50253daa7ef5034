// LogManager: a scene's authored log settings. The winning instance copies its six values into
// DebugUtils once, at its creation; later changes to its fields have no effect.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "tools/helpers/debug_utils.h"
#include "tools/helpers/singleton.h"

namespace tools::managers {

class LogManager : public helpers::Singleton<LogManager> {
public:
    static void Describe(engine::TypeBuilder<LogManager>& t) {
        DescribeBase(t);
        t.Field("_isLogEnabled", &LogManager::_isLogEnabled)
            .Field("_isWarningEnabled", &LogManager::_isWarningEnabled)
            .Field("_isErrorEnabled", &LogManager::_isErrorEnabled)
            .Field("_logColor", &LogManager::_logColor)
            .Field("_warningColor", &LogManager::_warningColor)
            .Field("_errorColor", &LogManager::_errorColor);
    }

protected:
    void OnAwake() override;

private:
    bool _isLogEnabled = true;
    bool _isWarningEnabled = true;
    bool _isErrorEnabled = true;
    engine::Color _logColor = helpers::DebugUtils::kDefaultLogColor;
    engine::Color _warningColor = helpers::DebugUtils::kDefaultWarningColor;
    engine::Color _errorColor = helpers::DebugUtils::kDefaultErrorColor;
};

}  // namespace tools::managers
