// DebugUtils and LogManager: switched-on levels write a trace `log` line, switched-off ones
// write nothing, and the scene's LogManager sets the switches and colours at its creation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "support/content_runtime.h"
#include "tools/helpers/debug_utils.h"
#include "tools/managers/log_manager.h"

using engine::Color;
using tools::helpers::DebugUtils;

namespace {

// Switches the three log levels on and off and reads back what reached the trace, then checks that
// a LogManager overwrites the same switches and colours. The fixture puts an in-memory sink in
// place before each test and takes it away afterwards. Logs() gives the messages as JSON, so a
// whole run can be compared in one step, order included.
class DebugUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink.OpenInMemory();
        engine::TraceSink::SetCurrent(&sink);
    }
    void TearDown() override {
        // Detached because the sink is a member and goes with the fixture, while the static
        // pointer to it would stay.
        engine::TraceSink::SetCurrent(nullptr);
        // The settings are static: leave the defaults behind for the other tests.
        DebugUtils::UpdateLogStatus(true);
        DebugUtils::UpdateWarningStatus(true);
        DebugUtils::UpdateErrorStatus(true);
        DebugUtils::UpdateLogColor(DebugUtils::kDefaultLogColor);
        DebugUtils::UpdateWarningColor(DebugUtils::kDefaultWarningColor);
        DebugUtils::UpdateErrorColor(DebugUtils::kDefaultErrorColor);
    }
    // The `log` lines of the trace without their frame and time.
    nlohmann::json Logs() const { return testsupport::LinesOf(testsupport::ParseJsonLines(sink.Memory()), "log"); }
    engine::TraceSink sink;
    engine::Runtime rt{engine::RuntimeConfig{}};
};

}  // namespace

TEST_F(DebugUtilsTest, EachLevelWritesOnlyWhileItsSwitchIsOn) {
    DebugUtils::Log("a");
    DebugUtils::LogWarning("b");
    DebugUtils::LogError("c");
    DebugUtils::UpdateLogStatus(false);
    DebugUtils::UpdateWarningStatus(false);
    DebugUtils::UpdateErrorStatus(false);
    DebugUtils::Log("x");
    DebugUtils::LogWarning("y");
    DebugUtils::LogError("z");
    // Only warnings come back. The trace must then show d but not y: a message dropped while its
    // switch was off is not kept for later.
    DebugUtils::UpdateWarningStatus(true);
    DebugUtils::LogWarning("d");
    EXPECT_EQ(Logs(), nlohmann::json::parse(R"([
        {"log": "log", "msg": "a"},
        {"log": "warning", "msg": "b"},
        {"log": "error", "msg": "c"},
        {"log": "warning", "msg": "d"}])"));
}

TEST_F(DebugUtilsTest, LogManagerCopiesItsAuthoredSettingsAtCreation) {
    testsupport::ContentRuntime level;
    // `_isWarningEnabled` is left out here, so the warning switch shows the component's own
    // default, which is on.
    level.Write("scenes/level.json", R"({"name": "Level", "objects": [{"name": "Logs", "components": [
        {"type": "LogManager", "_isLogEnabled": false, "_isErrorEnabled": false,
         "_logColor": [0, 1, 0, 1], "_warningColor": [0, 0, 1, 1], "_errorColor": [1, 0, 1, 0.5]}]}]})");
    level.Start({"scenes/level.json"});
    // The settings must be in force as soon as the load returns; no frame is run before they are
    // read.
    ASSERT_EQ(level.Load(0), std::vector<std::string>{});
    EXPECT_FALSE(DebugUtils::IsLogEnabled());
    EXPECT_TRUE(DebugUtils::IsWarningEnabled());
    EXPECT_FALSE(DebugUtils::IsErrorEnabled());
    EXPECT_EQ(DebugUtils::LogColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(DebugUtils::WarningColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(DebugUtils::ErrorColor(), Color(1, 0, 1, 0.5f));
}

TEST_F(DebugUtilsTest, LogManagerDefaultsAreTheStartValues) {
    // Two settings are moved off their defaults first, so the checks below can tell that the
    // component wrote them and did not merely find them untouched.
    DebugUtils::UpdateErrorStatus(false);
    DebugUtils::UpdateWarningColor(Color(0, 0, 0, 0));
    engine::GameObject* o = rt.CreateObject("Logs");
    o->SetActive(false);
    o->AddComponent<tools::managers::LogManager>();
    o->SetActive(true);
    // The defaults of the component are the start values of DebugUtils.
    EXPECT_TRUE(DebugUtils::IsLogEnabled());
    EXPECT_TRUE(DebugUtils::IsWarningEnabled());
    EXPECT_TRUE(DebugUtils::IsErrorEnabled());
    EXPECT_EQ(DebugUtils::LogColor(), Color(1, 1, 1, 1));
    // Channel values out of 255: 235 gives about 0.922 and 4 about 0.016, a yellow.
    EXPECT_EQ(DebugUtils::WarningColor(), Color(1, 235.0f / 255, 4.0f / 255, 1));
    EXPECT_EQ(DebugUtils::ErrorColor(), Color(1, 0, 0, 1));
}
