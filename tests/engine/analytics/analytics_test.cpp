// Analytics: one start line per run in <data-dir>/analytics.jsonl (a second start is ignored),
// runs append, lines carry only the event, the run time and the scene, and a folder that cannot
// be used costs the log, not the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/analytics/analytics.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

using namespace engine;
using testsupport::ParseJsonLines;

TEST(Analytics, EachRunWritesOneStartLineAndAppends) {
    testsupport::TempDir dir;
    const std::string data = dir.Path() + "/data";  // made on first use
    for (int run = 0; run < 2; ++run) {
        Runtime rt{RuntimeConfig{}};
        AnalyticsService& a = rt.Get<AnalyticsService>();
        a.LogEvent("before_start");  // nothing is logged before the start
        EXPECT_TRUE(a.Initialise(data));
        rt.Frame(0.5f);
        rt.Frame(0.5f);
        EXPECT_FALSE(a.Initialise(data));  // a second start-up scene does not start it again
        a.LogEvent("level", 4);
    }
    const auto lines = ParseJsonLines(dir.Read("data/analytics.jsonl"));
    ASSERT_EQ(lines.size(), 4u);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(lines[size_t(run * 2)], nlohmann::json::parse(R"({"event": "session_start", "t": 0, "scene": -1})"));
        EXPECT_EQ(lines[size_t(run * 2 + 1)],
                  nlohmann::json::parse(R"({"event": "level", "t": 0.5, "scene": -1, "value": 4})"));
    }
}

TEST(Analytics, StartsInTheSettingsFolderWhenGivenNone) {
    testsupport::TempDir dir;
    Runtime rt{RuntimeConfig{}};
    ASSERT_TRUE(rt.Settings().Open(dir.Path(), nullptr));
    EXPECT_TRUE(rt.Get<AnalyticsService>().Initialise());
    EXPECT_EQ(rt.Get<AnalyticsService>().FilePath(), dir.Path() + "/analytics.jsonl");
    EXPECT_EQ(ParseJsonLines(dir.Read("analytics.jsonl")).size(), 1u);
}

TEST(Analytics, AnUnusableFolderKeepsTheLogInMemory) {
    testsupport::TempDir dir;
    dir.Write("taken", "a file where the folder should be");
    Runtime rt{RuntimeConfig{}};
    AnalyticsService& a = rt.Get<AnalyticsService>();
    EXPECT_TRUE(a.Initialise(dir.Path() + "/taken/deeper"));
    a.LogEvent("still_fine");
    EXPECT_EQ(a.FilePath(), "");
    EXPECT_EQ(a.Lines().size(), 2u);
}
