// DebugUtils: the game's logging, with three levels (log, warning, error), each with an on/off
// switch and a colour.
//
// In the development build a message of a switched-on level becomes a trace `log` line (and a
// line on standard error) through the runtime. Built with TUNERUN_SHIPPING the three writers do
// nothing at all; callers still form their messages. The colours are kept for consoles that can
// show them; the trace and the plain console write the text alone.
//
// The settings start as below, are overwritten by the scene's LogManager at its creation and
// by the setters, and last for the rest of the run.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace tools::helpers {

class DebugUtils {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    static void UpdateLogStatus(bool isEnabled) { s_IsLogEnabled = isEnabled; }
    static void UpdateWarningStatus(bool isEnabled) { s_IsWarningEnabled = isEnabled; }
    static void UpdateErrorStatus(bool isEnabled) { s_IsErrorEnabled = isEnabled; }
    static void UpdateLogColor(const engine::Color& c) { s_LogColor = c; }
    static void UpdateWarningColor(const engine::Color& c) { s_WarningColor = c; }
    static void UpdateErrorColor(const engine::Color& c) { s_ErrorColor = c; }

    static bool IsLogEnabled() { return s_IsLogEnabled; }
    static bool IsWarningEnabled() { return s_IsWarningEnabled; }
    static bool IsErrorEnabled() { return s_IsErrorEnabled; }
    static const engine::Color& LogColor() { return s_LogColor; }
    static const engine::Color& WarningColor() { return s_WarningColor; }
    static const engine::Color& ErrorColor() { return s_ErrorColor; }

    static constexpr engine::Color kDefaultLogColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kDefaultWarningColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr engine::Color kDefaultErrorColor{1.0f, 0.0f, 0.0f, 1.0f};

private:
    static inline bool s_IsLogEnabled = true;
    static inline bool s_IsWarningEnabled = true;
    static inline bool s_IsErrorEnabled = true;
    static inline engine::Color s_LogColor = kDefaultLogColor;
    static inline engine::Color s_WarningColor = kDefaultWarningColor;
    static inline engine::Color s_ErrorColor = kDefaultErrorColor;
};

}  // namespace tools::helpers
