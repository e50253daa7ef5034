// The writers of DebugUtils. They live here, not inline in the header, so that the one
// TUNERUN_SHIPPING switch of this file decides for the whole game.
#include "tools/helpers/debug_utils.h"

#include <cstdio>

#include "engine/runtime/runtime.h"

namespace tools::helpers {

namespace {

[[maybe_unused]] void Write(const char* level, const std::string& message) {
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        rt->Log(level, message);
    } else {
        // Static code that runs with no runtime (tools, early start-up) still gets its line.
        std::fprintf(stderr, "[%s] %s\n", level, message.c_str());
    }
}

}  // namespace

#ifdef TUNERUN_SHIPPING

void DebugUtils::Log(const std::string&) {}
void DebugUtils::LogWarning(const std::string&) {}
void DebugUtils::LogError(const std::string&) {}

#else

void DebugUtils::Log(const std::string& message) {
    if (s_IsLogEnabled) Write("log", message);
}
void DebugUtils::LogWarning(const std::string& message) {
    if (s_IsWarningEnabled) Write("warning", message);
}
void DebugUtils::LogError(const std::string& message) {
    if (s_IsErrorEnabled) Write("error", message);
}

#endif

}  // namespace tools::helpers
